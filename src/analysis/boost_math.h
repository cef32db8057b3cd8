// Boost.Math's special functions and distributions, without the standard streams: its root
// finders include <iostream> for diagnostics the program never turns on, and that header's
// static initialiser would build the standard streams and the C++ classic locale at every
// start of the program, the menus' runs included. <ostream> and <istream>, which Boost does
// use, come in as usual.
#pragma once

#include <istream>
#include <ostream>

#ifndef _GLIBCXX_IOSTREAM
#define _GLIBCXX_IOSTREAM 1
#define VARDEK_IOSTREAM_HELD_BACK 1
#endif

#include <boost/math/distributions/normal.hpp>
#include <boost/math/special_functions/erf.hpp>
#include <boost/math/special_functions/gamma.hpp>

#ifdef VARDEK_IOSTREAM_HELD_BACK
#undef _GLIBCXX_IOSTREAM
#undef VARDEK_IOSTREAM_HELD_BACK
#endif
