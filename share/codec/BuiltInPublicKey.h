#pragma once
// The back-office server's RSA public key (PEM text), fixed at build time from the file
// named by the DESKLOR_RSA_PUBLIC_KEY build setting. The definition is generated.

namespace desklor_codec {
extern const char kBuiltInRsaPublicKeyPem[] __attribute__((visibility("hidden")));
}  // namespace desklor_codec
