#pragma once
// The engine log: one line per message, to stderr and optionally a file.
// Tests capture lines with LogCapture.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace kiln {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

class Log {
  public:
    static void Write(LogLevel level, const std::string& message);

    template <class... Args>
    static void Info(const Args&... args) {
        Write(LogLevel::Info, Concat(args...));
    }
    template <class... Args>
    static void Warning(const Args&... args) {
        Write(LogLevel::Warning, Concat(args...));
    }
    template <class... Args>
    static void Error(const Args&... args) {
        Write(LogLevel::Error, Concat(args...));
    }

    // Mirrors every line to `path` (appending). Returns false if the file cannot be opened.
    static bool OpenFile(const std::string& path);
    static void CloseFile();
    // Lines below this level are dropped from stderr (files and captures get everything).
    static void SetConsoleLevel(LogLevel level);
    static void SetConsoleEnabled(bool enabled);

    template <class... Args>
    static std::string Concat(const Args&... args) {
        std::ostringstream out;
        (out << ... << args);
        return out.str();
    }
};

struct LogLine {
    LogLevel level;
    std::string text;
};

// Collects every line written while it lives (nesting allowed).
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    bool Contains(const std::string& fragment) const;
    size_t Count(const std::string& fragment) const;
    size_t CountLevel(LogLevel level) const;
    void Clear() { lines_.clear(); }

  private:
    friend class Log;
    std::vector<LogLine> lines_;
};

const char* ToString(LogLevel level);

}  // namespace kiln
