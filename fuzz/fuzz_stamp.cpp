// Time-stamp parsing: any text, with and without a result pointer.
#include "sylt.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    int32_t ms = -12345;
    const int valid = sylt_ParseStamp(text.c_str(), &ms);
    if (valid != sylt_ParseStamp(text.c_str(), nullptr)) {
        std::abort(); // checking the syntax alone must agree
    }
    if (valid && std::strchr(text.c_str(), text[0] == '[' ? ']' : '>') == nullptr) {
        std::abort(); // a valid tag has its closing character
    }
    if (!valid && ms != -12345) {
        std::abort(); // a failed parse leaves the result alone
    }
    return 0;
}
