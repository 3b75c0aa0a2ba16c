#pragma once

#include <utility>

// The station's global error handler: an error that escapes an action of the examinee (a
// click, a key, a tick of the workflow clock) ends that action and its text is shown in a
// message box; the station goes on. Every entry point of the station's own code runs through
// Guarded or through TPollarisApplication::notify, and both end here.

// Shows the error being handled; call it only inside a catch block.
void ReportEscapedError();

// f, taking Args, wrapped so that an error escaping it is reported instead of propagating.
template <typename... Args, typename F> auto Guarded(F f)
{
    return [f = std::move(f)](Args... args) {
        try {
            f(args...);
        } catch (...) {
            ReportEscapedError();
        }
    };
}
