// The program's command line as a map of options: flags, options followed by one word, and options that take
// the rest of the line.
#pragma once
#include <map>
#include <string>

class TCommandLineHelper {
public:
    // The one map of the process, made on first use.
    static TCommandLineHelper& getInstance();

    // Line is the text after the program's own name. Keys are compared in lower case; a key keeps its first
    // value; unknown words are ignored.
    void parse(const std::string& Line);
    bool hasKey(const std::string& Key) const;
    std::string getValue(const std::string& Key) const;  // the key must have been given

private:
    std::map<std::string, std::string> Options;
};
