/*
 * Supplies ready-made products and server texts that a test combines through server(). Each
 * function returns a new builder by value, so one test's changes never reach another.
 */
#pragma once

#include "tests/app/library/ProductBuilder.h"

namespace krd::test
{

// Products of the library situations the page tests go through.
inline ProductBuilder nembraXPro()   { return { "tolvak-nembra-x-pro", "Nembra X Pro", "full" }; }
inline ProductBuilder nembraFxPro()  { return { "tolvak-nembra-fx-pro", "Nembra FX Pro", "full" }; }
inline ProductBuilder kalbrin()      { return { "kalbrin", "Kalbrin Pro", "full" }; }
// Has a slug of its own, so it is a separate product from kalbrin() and not a state of it.
inline ProductBuilder kalbrinDemo()  { return { "kalbrin-demo", "Kalbrin Pro Demo", "demo" }; }
inline ProductBuilder ossaly()       { return { "krd-ossaly", "KRD Ossaly", "free" }; }

// Server objects.
constexpr const char* boughtAndReady = R"({"owned": true, "installation_ready": true})";
constexpr const char* boughtNotReady = R"({"owned": true, "installation_ready": false})";
constexpr const char* notBought = R"({"owned": false})";
constexpr const char* boughtAt120 = R"({"owned": true, "installation_ready": true, "current_version": "1.2.0"})";
// "v2" has a letter and a single group of digits, so it counts as an unknown available version,
// unlike "1.2.0" above.
constexpr const char* boughtAtV2 = R"({"owned": true, "installation_ready": true, "current_version": "v2"})";

} // namespace krd::test
