// libcrypto is opened the first time a digest is taken (an encode's cache key, a recovery copy's
// name), never with the program: binding its thousands of symbols held back every launch, the
// start screen's first paint included, for a library most launches never call. The functions
// the digest calls are defined here and forward to the library once it is open; they are
// hidden, so nothing outside this program ever binds to them. Without the library they answer
// nothing, which the digest reports as a missing library.
#pragma GCC visibility push(hidden)
#include <openssl/evp.h>
#include <openssl/opensslv.h>
#pragma GCC visibility pop

#include <dlfcn.h>
#include <string>

namespace {

void* library() {
    // The library's major version follows its interface's, so the headers name the file.
    static void* const handle =
        ::dlopen(("libcrypto.so." + std::to_string(OPENSSL_VERSION_MAJOR)).c_str(), RTLD_NOW | RTLD_LOCAL);
    return handle;
}

template <typename Function> Function* loaded(const char* name) {
    void* lib = library();
    return lib ? reinterpret_cast<Function*>(::dlsym(lib, name)) : nullptr;
}

} // namespace

#define TAMBER_CRYPTO_FUNCTION(name) static auto* const real = loaded<decltype(::name)>(#name)

extern "C" {

EVP_MD_CTX* EVP_MD_CTX_new() {
    TAMBER_CRYPTO_FUNCTION(EVP_MD_CTX_new);
    return real ? real() : nullptr;
}
void EVP_MD_CTX_free(EVP_MD_CTX* context) {
    TAMBER_CRYPTO_FUNCTION(EVP_MD_CTX_free);
    if (real && context) real(context);
}
const EVP_MD* EVP_sha256() {
    TAMBER_CRYPTO_FUNCTION(EVP_sha256);
    return real ? real() : nullptr;
}
int EVP_DigestInit_ex(EVP_MD_CTX* context, const EVP_MD* type, ENGINE* engine) {
    TAMBER_CRYPTO_FUNCTION(EVP_DigestInit_ex);
    return real && context ? real(context, type, engine) : 0;
}
int EVP_DigestUpdate(EVP_MD_CTX* context, const void* data, size_t count) {
    TAMBER_CRYPTO_FUNCTION(EVP_DigestUpdate);
    return real && context ? real(context, data, count) : 0;
}
int EVP_DigestFinal_ex(EVP_MD_CTX* context, unsigned char* digest, unsigned int* length) {
    TAMBER_CRYPTO_FUNCTION(EVP_DigestFinal_ex);
    return real && context ? real(context, digest, length) : 0;
}

} // extern "C"
