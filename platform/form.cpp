/*
 * Holds the single FormSettings that MainForm hands every caller by reference.
 */
#include "platform/form.h"

namespace plat {

FormSettings& MainForm() {
    static FormSettings form;
    return form;
}

} // namespace plat
