// The programs of the tests that run the gateway end while its worker thread may still be
// finishing a request (the session object lives as long as the process, and a logout only asks
// the worker to stop). OpenSSL's own exit handler deletes its thread-local keys; a thread that
// ends after it can no longer free its error state (904 bytes from CRYPTO_zalloc), and the leak
// checker reported that at random. Initialising OpenSSL without the exit handler, before
// anything else touches it, keeps the keys, so every thread frees its own state as it ends.
#include <openssl/crypto.h>

namespace {

const bool kInitialisedWithoutExitHandler = OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1;

}  // namespace
