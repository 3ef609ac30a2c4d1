// A writer of JSON object texts for the data export: named texts, numbers, byte blocks and arrays of objects.
#pragma once
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

constexpr std::uint32_t JSON_TEXT = 0;  // written in double quotes
constexpr std::uint32_t JSON_RAW = 1;   // written as it is: numbers, arrays, nested objects

struct TJSONValue {
    std::uint32_t kind = JSON_TEXT;
    std::string text;  // in its final form: a text value is held escaped
};

// Members are written in ascending byte order of their keys, whatever order they were set in; setting a key
// again replaces its value.
class TJSONObject {
public:
    void set(const std::string& Key, const std::string& Text);
    void set(const std::string& Key, std::span<const std::uint8_t> Bytes);  // as Base64 text
    void set(const std::string& Key, int Number);
    void set(const std::string& Key, const std::vector<TJSONObject>& Objects);
    std::string toText() const;

private:
    std::map<std::string, TJSONValue> Members;
};

// Texts are the program's Latin-1 bytes; the result is UTF-8, so that any text makes valid JSON.
std::string EscapeJSON(const std::string& Text);
