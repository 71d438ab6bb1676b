// Resource-only modules: portable-executable images (PE32 and PE32+) whose
// resource section holds named bitmaps. Every length and offset taken from
// the file is checked, so a damaged module is a failure with a message that
// names the file and what is wrong, never a read out of bounds.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

constexpr uint32_t RT_BITMAP = 2;

class ResourceModule {
  public:
    // Reads a module file (the name is resolved as plat::ResolvePath does) and
    // checks its headers and section table. False with `error` on failure.
    bool Load(const std::string& file, std::string& error);
    // The same for an image already in memory; `file` names it in messages.
    bool LoadImage(std::vector<uint8_t> image, const std::string& file, std::string& error);
    void Free();
    bool Loaded() const { return loaded_; }
    const std::string& FileName() const { return file_; }
    bool IsPE32Plus() const { return pe32plus_; }

    // The data of the named resource of the given type (an RT_BITMAP resource
    // is a DIB without its file header). Names match without regard to case;
    // `name` is UTF-8. Of several languages the first is taken. False with
    // `error` naming the file and the resource when it is missing or damaged.
    bool FindResource(uint32_t type, std::string_view name, std::span<const uint8_t>& data,
                      std::string& error) const;
    bool FindBitmap(std::string_view name, std::span<const uint8_t>& data,
                    std::string& error) const {
        return FindResource(RT_BITMAP, name, data, error);
    }
    // The names of all named resources of a type, as UTF-8, in directory order.
    bool ResourceNames(uint32_t type, std::vector<std::string>& names, std::string& error) const;

  private:
    struct Section {
        uint32_t VirtualAddress = 0;
        uint32_t VirtualSize = 0;
        uint32_t RawSize = 0;
        uint32_t RawOffset = 0;
    };
    struct DirEntry {
        bool Named = false;
        uint32_t Id = 0;
        std::u16string Name;
        bool IsDirectory = false;
        uint32_t Offset = 0; // within the resource section
    };
    // Maps a range of the loaded image (RVA, length) to the file bytes.
    bool MapRange(uint32_t rva, uint32_t length, size_t& offset) const;
    bool ReadDirectory(uint32_t offset, std::vector<DirEntry>& entries, std::string& what) const;
    bool Walk(uint32_t type, const std::u16string* name, std::span<const uint8_t>* data,
              std::vector<std::string>* names, std::string& error) const;
    std::string Fail(const std::string& what) const;

    std::vector<uint8_t> image_;
    std::vector<Section> sections_;
    std::string file_;
    bool loaded_ = false;
    bool pe32plus_ = false;
    uint32_t rsrcRva_ = 0;
    uint32_t rsrcSize_ = 0;
    size_t rsrcFile_ = 0;   // file offset of the resource section's first byte
    size_t rsrcLength_ = 0; // bytes of it present in the file
};

} // namespace plat
