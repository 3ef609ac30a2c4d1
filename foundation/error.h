// The program's one error type, its fatal error codes, and the check and pass-on conventions every operation uses.
#pragma once
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>
#include <type_traits>

// Fatal conditions under which the program cannot run on; thrown as the bare value and never wrapped.
// The numbers are fixed; the shell shows a message and a hint for each.
enum PROGRAM_ERROR : int {
    FATAL_DAT_FILE_MISSING = 1,
    FATAL_SPR_FILE_MISSING = 2,
    FATAL_PIC_FILE_MISSING = 3,
    FATAL_DAT_FILE_BROKEN = 4,
    FATAL_SPR_FILE_BROKEN = 5,
    FATAL_PIC_FILE_BROKEN = 6,
    FATAL_SOCKET_LIBRARY = 7,
    FATAL_GRAPHICS_LIBRARY = 8,
    FATAL_COLOUR_DEPTH = 9,
    FATAL_GRAPHICS_ENGINE = 13,
    FATAL_NO_STRETCH_SURFACE = 16,
    FATAL_NO_CACHE_SURFACE = 17,
    FATAL_NO_AUTOMAP_SURFACE = 18,
    FATAL_NO_SPRITE_SURFACE = 19,
    FATAL_NO_PROGRAM_DIR = 20,
    FATAL_NO_TEMP_DIR = 21,
    FATAL_NO_USER_DIR = 22,
    FATAL_CANNOT_CREATE_USER_DIR = 23,
    FATAL_SECOND_INSTANCE = 29,
    FATAL_NO_DISPLAY = 30,
    FATAL_LAST = 36,
};

// The part of a path after its last slash or backslash; the whole path when nothing follows a separator.
std::string FileNameFromPath(const std::string& Path);

// Inclusive at both ends.
template <typename T, typename L, typename H>
constexpr bool In(const T& Value, const L& Low, const H& High) {
    return Low <= Value && Value <= High;
}

void WriteErrorPointer(std::ostream& Stream, std::uintptr_t Address);

// How a value of a name/value pair is written into an error message. A type of another module (an object
// instance, say) takes part by an `operator<<` found next to it.
template <typename T>
void WriteErrorValue(std::ostream& Stream, const T& Value) {
    using V = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<V, bool>) {
        Stream << (Value ? '1' : '0');
    } else if constexpr (std::is_same_v<V, char> || std::is_same_v<V, signed char> ||
                         std::is_same_v<V, unsigned char>) {
        Stream << static_cast<char>(Value);
    } else if constexpr (std::is_same_v<V, char*> || std::is_same_v<V, const char*>) {
        Stream << (Value != nullptr ? Value : "(null)");
    } else if constexpr (std::is_array_v<V>) {
        Stream << static_cast<const char*>(Value);
    } else if constexpr (std::is_pointer_v<V> || std::is_null_pointer_v<V>) {
        WriteErrorPointer(Stream, reinterpret_cast<std::uintptr_t>(Value));
    } else if constexpr (std::is_enum_v<V>) {
        Stream << static_cast<long long>(Value);
    } else {
        Stream << Value;
    }
}

class TMyException {
public:
    // Reason form: a failure detected here.
    template <typename V1, typename V2>
    TMyException(const std::string& File, int Line, const std::string& Text, const std::string& Name1, const V1& Value1,
                 const std::string& Name2, const V2& Value2, const std::string& Reason) {
        std::ostringstream Stream;
        Stream << FileNameFromPath(File) << ' ' << Line;
        location = Stream.str();
        Stream << ": " << Text;
        writePairs(Stream, Name1, Value1, Name2, Value2);
        if (!Reason.empty()) Stream << ", reason:\n" << Reason;
        message = Stream.str();
    }

    // Chaining form: a failure passing through; keeps the location of the innermost failure.
    template <typename V1, typename V2>
    TMyException(const std::string& File, int Line, const std::string& Text, const std::string& Name1, const V1& Value1,
                 const std::string& Name2, const V2& Value2, const TMyException& Cause)
        : location(Cause.location) {
        std::ostringstream Stream;
        Stream << FileNameFromPath(File) << ' ' << Line << ": " << Text;
        writePairs(Stream, Name1, Value1, Name2, Value2);
        Stream << ", reason:\n" << Cause.message;
        message = Stream.str();
    }

    TMyException(const TMyException&) = default;
    TMyException& operator=(const TMyException&) = default;
    virtual ~TMyException() = default;

    std::string getMessage() const { return message; }
    std::string getLocation() const { return location; }

private:
    template <typename V1, typename V2>
    static void writePairs(std::ostream& Stream, const std::string& Name1, const V1& Value1, const std::string& Name2,
                           const V2& Value2) {
        if (!Name1.empty()) {
            Stream << " (" << Name1 << " = ";
            WriteErrorValue(Stream, Value1);
            Stream << ')';
        }
        if (!Name2.empty()) {
            Stream << " (" << Name2 << " = ";
            WriteErrorValue(Stream, Value2);
            Stream << ')';
        }
    }

    std::string message;
    std::string location;
};

// Up to two expressions become name/value pairs named by their own source text; missing ones are ("", 0).
#define OLVEK_PAIRS_0() "", 0, "", 0
#define OLVEK_PAIRS_1(A) #A, (A), "", 0
#define OLVEK_PAIRS_2(A, B) #A, (A), #B, (B)
#define OLVEK_PAIRS_PICK(_0, _1, _2, NAME, ...) NAME
#define OLVEK_PAIRS(...) \
    OLVEK_PAIRS_PICK(_0 __VA_OPT__(, ) __VA_ARGS__, OLVEK_PAIRS_2, OLVEK_PAIRS_1, OLVEK_PAIRS_0)(__VA_ARGS__)

// Throws "assertion failed" with the condition's text as the reason and up to two named values.
#define CHECK(Condition, ...)                                                                    \
    do {                                                                                         \
        if (!(Condition))                                                                        \
            throw TMyException(__FILE__, __LINE__, "assertion failed", OLVEK_PAIRS(__VA_ARGS__), \
                               std::string(#Condition));                                         \
    } while (false)

// The same, for a condition whose report text must read differently from its source (a tag after it).
#define CHECK_AS(Condition, ConditionText, ...)                                                  \
    do {                                                                                         \
        if (!(Condition))                                                                        \
            throw TMyException(__FILE__, __LINE__, "assertion failed", OLVEK_PAIRS(__VA_ARGS__), \
                               std::string(ConditionText));                                      \
    } while (false)

// A failure of the operation's own, with a text of its own and an optional reason.
#define THROW_ERROR(Text, Reason, ...) \
    throw TMyException(__FILE__, __LINE__, (Text), OLVEK_PAIRS(__VA_ARGS__), std::string(Reason))

// Closes a try block or function-try-block: a fatal code passes unchanged, anything of ours or of the standard
// library is wrapped with this position and up to two named values.
#define PASS_ON(...)                                                                                      \
    catch (PROGRAM_ERROR) {                                                                               \
        throw;                                                                                            \
    }                                                                                                     \
    catch (const TMyException& PassedOn) {                                                                \
        throw TMyException(__FILE__, __LINE__, "exception occurred", OLVEK_PAIRS(__VA_ARGS__), PassedOn); \
    }                                                                                                     \
    catch (const std::exception& PassedOn) {                                                              \
        throw TMyException(__FILE__, __LINE__, "standard exception occurred", OLVEK_PAIRS(__VA_ARGS__),   \
                           std::string(PassedOn.what()));                                                 \
    }
