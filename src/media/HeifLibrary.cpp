// libheif is opened the first time a HEIF picture is decoded, never with the program: it brings
// the HEVC and AV1 codecs (x265, libde265, dav1d, aom) with it, whose loading and start-up tables
// held back every launch, the start screen's first paint included, though few projects hold a
// HEIF picture. The functions the decoder calls are defined here and forward to the library once
// it is open; they are hidden, so nothing outside this program ever binds to them. Without the
// library a HEIF file does not decode, as any other file no decoder can read.
#ifdef TAMBER_HAVE_HEIF

#pragma GCC visibility push(hidden)
#include <libheif/heif.h>
#pragma GCC visibility pop

#include <dlfcn.h>

namespace {

void* library() {
    static void* const handle = ::dlopen("libheif.so.1", RTLD_NOW | RTLD_LOCAL);
    return handle;
}

template <typename Function> Function* loaded(const char* name) {
    void* lib = library();
    return lib ? reinterpret_cast<Function*>(::dlsym(lib, name)) : nullptr;
}

const heif_error missing{heif_error_Unsupported_feature, heif_suberror_Unspecified, "libheif is not installed"};

} // namespace

#define TAMBER_HEIF_FUNCTION(name) static auto* const real = loaded<decltype(::name)>(#name)

extern "C" {

heif_context* heif_context_alloc() {
    TAMBER_HEIF_FUNCTION(heif_context_alloc);
    return real ? real() : nullptr;
}
void heif_context_free(heif_context* context) {
    TAMBER_HEIF_FUNCTION(heif_context_free);
    if (real && context) real(context);
}
heif_error heif_context_read_from_file(heif_context* context, const char* filename, const heif_reading_options* options) {
    TAMBER_HEIF_FUNCTION(heif_context_read_from_file);
    return real && context ? real(context, filename, options) : missing;
}
heif_error heif_context_get_primary_image_handle(heif_context* context, heif_image_handle** handle) {
    TAMBER_HEIF_FUNCTION(heif_context_get_primary_image_handle);
    return real(context, handle);
}
void heif_image_handle_release(const heif_image_handle* handle) {
    TAMBER_HEIF_FUNCTION(heif_image_handle_release);
    real(handle);
}
heif_error heif_decode_image(const heif_image_handle* handle, heif_image** image, heif_colorspace colorspace,
                             heif_chroma chroma, const heif_decoding_options* options) {
    TAMBER_HEIF_FUNCTION(heif_decode_image);
    return real(handle, image, colorspace, chroma, options);
}
void heif_image_release(const heif_image* image) {
    TAMBER_HEIF_FUNCTION(heif_image_release);
    real(image);
}
const uint8_t* heif_image_get_plane_readonly(const heif_image* image, heif_channel channel, int* stride) {
    TAMBER_HEIF_FUNCTION(heif_image_get_plane_readonly);
    return real(image, channel, stride);
}
int heif_image_get_width(const heif_image* image, heif_channel channel) {
    TAMBER_HEIF_FUNCTION(heif_image_get_width);
    return real(image, channel);
}
int heif_image_get_height(const heif_image* image, heif_channel channel) {
    TAMBER_HEIF_FUNCTION(heif_image_get_height);
    return real(image, channel);
}

} // extern "C"

#endif
