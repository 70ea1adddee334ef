// Parameter codes and their values as text, for the log and the parameter dump.
#pragma once

#include <span>
#include <string>

namespace korva {

using ParamValues = std::span<const int>;

// "vol"
std::string nuvParamName(int code);

// "vol = 3", "gebs = #5[2 ... -16]" or "vol = {no values}"
std::string nuvParamNameValue(int code, const int* values, int count);

// "gebs = #5[", which the values follow.
std::string paramListHead(int code, ParamValues values);

// "gebs = #5[2, 100, 1000, 16, -16]"
std::string paramList(int code, ParamValues values);

std::string joinValues(ParamValues values, const char* separator);

}  // namespace korva
