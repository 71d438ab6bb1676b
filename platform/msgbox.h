// Message boxes: the window system's where a display exists, standard error
// otherwise; in headless runs they are recorded for tests instead.
#pragma once
#include <string>
#include <vector>

namespace plat {

struct RecordedMessageBox {
    std::string caption; // UTF-8
    std::string text;    // UTF-8
};

// The texts may be UTF-8, code page 1251 or both joined (see DisplayText);
// what is shown and recorded is UTF-8.
void ShowMessageBox(const std::string& caption, const std::string& text);

void SetMessageBoxesRecorded(bool recorded);
const std::vector<RecordedMessageBox>& RecordedMessageBoxes();
void ClearRecordedMessageBoxes();

} // namespace plat
