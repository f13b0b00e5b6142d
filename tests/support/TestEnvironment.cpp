// The environment every test runs in, set before main so that the libraries see it when they load;
// a value already in the environment wins. (ctest's per-test environment list reaches the tests
// only in part, so the tests set their own.)
#include <cstdlib>

namespace {

const bool kEnvironmentSet = [] {
    // SDL's offscreen driver: a real GL ES context on Mesa with no X server; no sound card needed.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Mesa's shader cache writes from a thread that ends at exit, which can crash the leak checker.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    return true;
}();

} // namespace

// AddressSanitizer reads its options before any of the above runs. Its leak checker follows the
// dynamic TLS blocks of the libraries the GL driver loads, misreads one of them (glibc 2.36) and
// crashes at exit; without that tracking the heap and static TLS are still checked.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
