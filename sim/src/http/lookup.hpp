#pragma once

#include "core/coded_result.hpp"

namespace notewell::sim {

// What a request names, or why it is refused: the HTTP status as the code and the provider's
// message, which each provider words in its own error body.
using Refusal = CodedError<int>;
template <class T>
using Lookup = CodedResult<T, int>;

}  // namespace notewell::sim
