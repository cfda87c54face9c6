// One spelling of the coroutine support for every compiler we build with: the standard <coroutine>
// where the library has it, and <experimental/coroutine> (the web toolchain's libc++) otherwise,
// brought into std so that code writes std::coroutine_handle and std::suspend_always either way.
#pragma once

#if defined(__has_include)
#if __has_include(<coroutine>) && !defined(__EMSCRIPTEN__)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
#else
#include <coroutine>
#endif
