/*
 * Turns Windows-style names into paths on disk and reads, replaces or appends to the files they
 * name, and keeps the program's folder. The four file functions pass their name through
 * ResolvePath first, so they accept either separator and any ASCII letter case. The folder is one
 * shared string, filled on first request unless SetProgramFolder came earlier; ResolvePath does
 * not consult it, so callers put it in front of the name themselves.
 */
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace plat {

namespace {
std::string g_folder;

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        // Only ASCII letters are folded. Bytes from 0x80 up must be identical, so a non-ASCII
        // letter in the other case does not match.
        if (x < 0x80 && y < 0x80) {
            if (std::tolower(x) != std::tolower(y)) return false;
        } else if (x != y) {
            return false;
        }
    }
    return true;
}

// Reads errno at the moment of the call, which a later close or unlink may overwrite.
std::string ErrnoText(const std::string& what, const fs::path& p) {
    return what + " " + p.string() + ": " + std::strerror(errno);
}
} // namespace

fs::path ExecutableFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fs::current_path();
    return exe.parent_path();
}

const std::string& ProgramFolder() {
    // An empty string means not set yet; SetProgramFolder leaves at least "/", so this runs once
    // at most.
    if (g_folder.empty()) SetProgramFolder(ExecutableFolder());
    return g_folder;
}

void SetProgramFolder(const fs::path& folder) {
    std::error_code ec;
    fs::path abs = fs::absolute(folder, ec);
    g_folder = (ec ? folder : abs).lexically_normal().string();
    // Callers append names as plain text, so the separator has to be there. One that begins with
    // its own gives a doubled separator, which ResolvePath skips.
    if (g_folder.empty() || g_folder.back() != '/') g_folder += '/';
}

fs::path ResolvePath(const std::string& name) {
    std::string norm = name;
    for (char& c : norm)
        if (c == '\\') c = '/';
    fs::path result = (!norm.empty() && norm[0] == '/') ? fs::path("/") : fs::path(".");
    // Stays true while the path so far was found on disk. After the first miss no directory is
    // searched, and the later components are added as written.
    bool matching = true;
    size_t i = 0;
    while (i < norm.size()) {
        size_t j = norm.find('/', i);
        if (j == std::string::npos) j = norm.size();
        std::string part = norm.substr(i, j - i);
        i = j + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            result /= part;
            continue;
        }
        fs::path exact = result / part;
        std::error_code ec;
        // An exact name wins, so the directory is listed only when there is none. Where several
        // entries differ only in case, the first one listed is taken, and that order is
        // unspecified.
        if (matching && !fs::exists(exact, ec)) {
            bool found = false;
            for (fs::directory_iterator it(result, ec), end; !ec && it != end; it.increment(ec)) {
                std::string entry = it->path().filename().string();
                if (SameIgnoringCase(entry, part)) {
                    exact = result / entry;
                    found = true;
                    break;
                }
            }
            if (!found) matching = false;
        }
        result = exact;
    }
    std::string s = result.string();
    // Drops the starting "." of a relative name: "config\a.txt" may become "./CONFIG/a.txt" and is
    // returned as "CONFIG/a.txt". An empty name stays ".".
    if (s.rfind("./", 0) == 0) return fs::path(s.substr(2));
    return result;
}

bool FileExists(const std::string& name) {
    std::error_code ec;
    return fs::is_regular_file(ResolvePath(name), ec);
}

bool ReadWholeFile(const std::string& name, std::vector<uint8_t>& out, std::string& error) {
    fs::path p = ResolvePath(name);
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = ErrnoText("cannot open", p);
        return false;
    }
    struct stat st {};
    // Opening a directory for reading succeeds, so the type is checked here. A failed fstat leaves
    // the zeroed st_mode, which selects the errno message over "not a file".
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = S_ISREG(st.st_mode) || st.st_mode == 0
                    ? ErrnoText("cannot read", p)
                    : "cannot read " + p.string() + ": not a file";
        ::close(fd);
        return false;
    }
    // Sized once with a byte to spare, so one read takes the whole file and
    // its short count says the end was reached; a file that grew meanwhile
    // is read on to its end.
    out.resize(static_cast<size_t>(st.st_size) + 1);
    size_t done = 0;
    for (;;) {
        const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = ErrnoText("cannot read", p);
            ::close(fd);
            out.clear();
            return false;
        }
        done += static_cast<size_t>(n);
        // For 100 bytes the buffer is 101: a read of 100 leaves it unfilled and ends the loop. Had
        // the file grown to fill it, the buffer becomes 4197 bytes and reading goes on.
        if (n == 0 || done < out.size()) break;
        out.resize(out.size() + std::max<size_t>(4096, out.size() / 2));
    }
    ::close(fd);
    out.resize(done);
    return true;
}

bool ReplaceFile(const std::string& name, const std::vector<uint8_t>& data, std::string* error) {
    fs::path p = ResolvePath(name);
    std::error_code ec;
    // A failure here is not reported by itself; it shows when the temporary file cannot be
    // created.
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    fs::path tmp = p;
    tmp += ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        if (error) *error = ErrnoText("cannot create", tmp);
        return false;
    }
    size_t done = 0;
    while (done < data.size()) {
        // write may take fewer bytes than asked, so the rest is offered again. Empty data skips
        // the loop and gives an empty file.
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (error) *error = ErrnoText("cannot write", tmp);
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        if (error) *error = ErrnoText("cannot write", tmp);
        ::unlink(tmp.c_str());
        return false;
    }
    // The old file is untouched until this point, so an earlier failure leaves it whole. The
    // temporary file sits in the same folder because rename cannot cross file systems.
    if (std::rename(tmp.c_str(), p.c_str()) != 0) {
        if (error) *error = ErrnoText("cannot replace", p);
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

bool AppendToFile(const std::string& name, const std::string& text, std::string* error) {
    fs::path p = ResolvePath(name);
    // Creates a missing file but, unlike ReplaceFile, not missing folders.
    std::FILE* f = std::fopen(p.c_str(), "ab");
    if (!f) {
        if (error) *error = ErrnoText("cannot open", p);
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // The call stands before "&& ok" so that it runs even after a failed write; likewise below,
    // where the file must be closed whatever happened.
    ok = (std::fflush(f) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok && error) *error = ErrnoText("cannot write", p);
    return ok;
}

} // namespace plat
