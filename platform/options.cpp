/*
 * Turns the command line and input scripts into checked values, and keeps the run's one shared
 * Options. Both parsers stop at the first fault: they fill error and return nullopt, so a caller
 * gets a complete result or none. Numbers in both go through ParseNumber, with narrower ranges
 * checked at the call. ParseOptions does not store its result; RunOptions gives the defaults until
 * SetRunOptions is called.
 */
#include "platform/options.h"

#include <charconv>
#include <sstream>

namespace plat {

namespace {
Options g_options;

// from_chars skips no spaces, takes no plus sign and reports a value too big for T as an error.
// The end check refuses trailing text: "12x" stops at the x and fails, though out then already
// holds 12, so callers must not use out after a false.
template <class T> bool ParseNumber(const std::string& s, T& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
} // namespace

const Options& RunOptions() { return g_options; }
void SetRunOptions(const Options& options) { g_options = options; }

std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the word after the option and moves i onto it, so the loop does not read that word
        // as an option itself. The bound is tested before i moves.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = "option " + a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--window") {
            o.window = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--data") {
            if (!value(o.dataFolder)) return std::nullopt;
        } else if (a == "--script") {
            if (!value(o.scriptFile)) return std::nullopt;
        } else if (a == "--capture") {
            if (!value(o.captureFile)) return std::nullopt;
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, o.frames) || o.frames == 0) {
                error = "--frames takes a whole number above 0, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--fixed-step") {
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, o.fixedStep) || o.fixedStep == 0 || o.fixedStep > 1000) {
                error = "--fixed-step takes milliseconds from 1 to 1000, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, o.seed)) {
                error = "--seed takes a whole number from 0 to 4294967295, not '" + v + "'";
                return std::nullopt;
            }
            // Tells --seed 0 from no --seed at all, since seed is 0 in both cases.
            o.seeded = true;
        } else if (a == "--paced") {
            o.paced = true;
        } else if (a == "--dump-state") {
            if (!value(o.dumpStateFile)) return std::nullopt;
        } else if (a == "--port") {
            if (!value(v)) return std::nullopt;
            // The field is 16 bits wide, so ParseNumber itself refuses 65536 and only 0 is left to
            // rule out.
            if (!ParseNumber(v, o.port) || o.port == 0) {
                error = "--port takes a TCP port from 1 to 65535, not '" + v + "'";
                return std::nullopt;
            }
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    // Checked after the loop so that --headless may stand before or after --dump-state.
    if (!o.dumpStateFile.empty() && !o.headless) {
        error = "--dump-state is for headless runs (add --headless)";
        return std::nullopt;
    }
    return o;
}

std::optional<std::vector<InputEvent>> ParseScript(const std::string& text,
                                                   const std::string& origin, std::string& error) {
    std::vector<InputEvent> events;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so messages give the line number an editor shows.
        ++lineNo;
        // Cuts from the first # on, so a capture's file name cannot hold one; nor can it hold a
        // space, as words are split there.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        auto fail = [&](const std::string& why) {
            error = origin + ":" + std::to_string(lineNo) + ": " + why;
            return std::nullopt;
        };
        InputEvent ev;
        if (!ParseNumber(w[0], ev.frame) || ev.frame == 0) return fail("a frame number above 0 comes first");
        if (w.size() < 2) return fail("an event follows the frame number");
        const std::string& kind = w[1];
        auto upDown = [&](const std::string& s, bool& down) {
            if (s == "down") down = true;
            else if (s == "up") down = false;
            else return false;
            return true;
        };
        // The word count is part of each match: "5 key 65 down" has four words and passes, while
        // "5 key 65" falls through to the unknown event message.
        if (kind == "key" && w.size() == 4) {
            ev.kind = InputEvent::Key;
            if (!ParseNumber(w[2], ev.vk) || ev.vk < 1 || ev.vk > 255)
                return fail("a virtual-key code is 1..255");
            if (!upDown(w[3], ev.down)) return fail("a key goes down or up");
        } else if (kind == "char" && w.size() == 3) {
            ev.kind = InputEvent::Char;
            if (!ParseNumber(w[2], ev.code) || ev.code < 1 || ev.code > 255)
                return fail("a character code is 1..255");
        } else if (kind == "mouse" && w.size() == 4) {
            ev.kind = InputEvent::Mouse;
            if (!ParseNumber(w[2], ev.dx) || !ParseNumber(w[3], ev.dy))
                return fail("mouse motion is two whole numbers");
        } else if (kind == "button" && w.size() == 4) {
            ev.kind = InputEvent::Button;
            if (w[2] == "left") ev.right = false;
            else if (w[2] == "right") ev.right = true;
            else return fail("a button is left or right");
            if (!upDown(w[3], ev.down)) return fail("a button goes down or up");
        } else if (kind == "capture" && w.size() == 3) {
            ev.kind = InputEvent::Capture;
            ev.file = w[2];
        } else if (kind == "quit" && w.size() == 2) {
            ev.kind = InputEvent::Quit;
        } else {
            return fail("unknown event '" + line + "'");
        }
        // Events keep the order of their lines; frame numbers are not compared with one another.
        events.push_back(ev);
    }
    return events;
}

} // namespace plat
