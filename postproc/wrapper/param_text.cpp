#include "postproc/wrapper/param_text.h"

namespace korva {

std::string nuvParamName(int code)
{
    std::string name;
    for (auto letters = static_cast<unsigned>(code); (letters & 0xFF) != 0; letters >>= 8) {
        name += static_cast<char>(letters & 0xFF);
    }
    return name;
}

std::string nuvParamNameValue(int code, const int* values, int count)
{
    if (values == nullptr || count < 1) return nuvParamName(code) + " = {no values}";
    if (count == 1) return nuvParamName(code) + " = " + std::to_string(values[0]);
    const ParamValues list(values, count);
    return paramListHead(code, list) + std::to_string(list.front()) + " ... " +
           std::to_string(list.back()) + "]";
}

std::string paramListHead(int code, ParamValues values)
{
    return nuvParamName(code) + " = #" + std::to_string(values.size()) + "[";
}

std::string paramList(int code, ParamValues values)
{
    return paramListHead(code, values) + joinValues(values, ", ") + "]";
}

std::string joinValues(ParamValues values, const char* separator)
{
    std::string text;
    for (const int value : values) {
        if (!text.empty()) text += separator;
        text += std::to_string(value);
    }
    return text;
}

}  // namespace korva
