#pragma once

#include <wx/filename.h>
#include <wx/string.h>

#include <cstddef>

/// The digest of an installed file as lower-case hexadecimal: SHA-256 when algorithm is exactly
/// "SHA256", SHA-1 for any other text. An unreadable file gives an empty digest; always true, so
/// callers find a missing file by the empty or differing digest.
bool DigestFile(wxString& digest, const wxFileName& file, const wxString& algorithm);

/// SHA-1 of a file as 40 lower-case hexadecimal digits; false when the file cannot be read.
bool Sha1FileHexW(wxString& digest, const wxString& path);

/// SHA-256 of a file as 64 lower-case hexadecimal digits; false when the file cannot be read.
bool Sha256FileHexW(wxString& digest, const wxString& path);

/// SHA-256 of the bytes of a NUL-terminated text as 64 lower-case hexadecimal digits plus NUL.
bool Sha256StringHex(char out[65], const char* text);

/// Writes count bytes as 2 * count lower-case hexadecimal digits followed by a NUL.
void BytesToHex(char* out, const unsigned char* bytes, size_t count);

/// Sets out to the lower-case hexadecimal digits of count bytes.
void BytesToHexW(wxString& out, const unsigned char* bytes, size_t count);

/// Decrypts one of the install's encrypted files with the file pass-phrases of the install's key
/// file. False when the pass-phrases are missing, a file cannot be opened, or the input is not a
/// whole ciphertext made with those pass-phrases; no output is left behind on failure.
bool DecryptDataFile(const wxFileName& input, const wxFileName& output);

/// Decrypts raw AES-256-CBC (PKCS#7 padding, no header) whose key and IV come from
/// EVP_BytesToKey(SHA-1, salt = first 8 bytes of salt, data = password, 5 rounds). False, with
/// the output removed, when a file cannot be opened or the final block does not verify.
bool DecryptFileAesW(const wxString& input, const wxString& output,
                     const char* password, const char* salt);

/// Encrypts a file in exactly the form that DecryptFileAesW reads; used to author the install's
/// encrypted files. False, with the output removed, on any failure.
bool EncryptFileAes(const wxString& input, const wxString& output,
                    const char* password, const char* salt);
