#pragma once
// The tests' and benchmarks' names for the public headless context.

#include <qvGL/headless/HeadlessContext.h>

namespace qvGL::test {

using HeadlessContext = qvGL::HeadlessContext;
using ContextOptions = qvGL::HeadlessContext::Options;

}  // namespace qvGL::test
