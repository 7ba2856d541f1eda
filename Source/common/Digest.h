#pragma once

#include <wx/filename.h>
#include <wx/string.h>

#include <cstddef>
#include <string>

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
/// file, as DecryptFileAesW does. False, with the reason logged, when the pass-phrases are missing
/// or DecryptFileAesW fails. A run decrypts with DecryptSealedFile, which also checks the digest.
bool DecryptDataFile(const wxFileName& input, const wxFileName& output);

/// The key check value of a pair of file pass-phrases as 64 lower-case hexadecimal digits: the
/// SHA-256 of a fixed label, the derived key and the derived IV (never the key itself). The seal
/// records it with the sealed files, so that a decryption can tell a wrong pass-phrase from the
/// right one before it writes anything: the padding of the last block lets about one wrong key
/// in 256 through. Empty when no key can be derived.
std::string FileKeyCheckValue(const char* password, const char* salt);

/// Makes one of the install's sealed workload files usable: decrypts input into output with the
/// key file's pass-phrases, but only when input is the very file that was sealed, its SHA-256
/// equal to expectedSha256 (what the database records for the file's path in scenario_hash: the
/// digest of the encrypted file as installed), and when the key file's pass-phrases are those
/// the files were sealed with, their FileKeyCheckValue equal to keyCheck (what the database
/// records as a product setting). Digest and plain text come from one read, so the file cannot
/// change between check and use. Input and output may be the same path. Otherwise as
/// DecryptFileAesW; false, with the reason logged and nothing written, on any failure.
bool DecryptSealedFile(const wxFileName& input, const wxFileName& output,
                       const wxString& expectedSha256, const wxString& keyCheck);

/// Decrypts raw AES-256-CBC (PKCS#7 padding, no header) whose key and IV come from
/// EVP_BytesToKey(SHA-1, salt = first 8 bytes of salt, data = password, 5 rounds). The plain
/// text goes to an exclusively created temporary file beside the output ("<output>.XXXXXX.part")
/// that is renamed over the output only when the final block verifies, so the output is whole
/// or untouched and the input survives when it is the output itself; an output that is a
/// symbolic link is refused, never written through. The output gets the input's permission bits
/// (a program keeps its run bit). False, with nothing written, when a file cannot be opened or
/// the input is not a whole ciphertext of this key.
bool DecryptFileAesW(const wxString& input, const wxString& output,
                     const char* password, const char* salt);

/// Encrypts a file in exactly the form that DecryptFileAesW reads, with the same output rules
/// (input and output may be one path: encryption in place); used to author the install's
/// encrypted files. False, with nothing written, on any failure.
bool EncryptFileAes(const wxString& input, const wxString& output,
                    const char* password, const char* salt);
