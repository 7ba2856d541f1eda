#pragma once

#include <string>

/// The install's secrets, kept out of the program: "Config/Sorvane25.keys" under BENCHMARK_DIR,
/// readable by its owner only, one "name=value" line each. It is generated when the install is
/// assembled (or supplied by a deployment that must share the signing constants with a
/// verifier). Values are never logged or shown.
class KeyFile {
public:
    /// Raw 256-bit database key, 64 lower-case hexadecimal digits.
    static constexpr const char* DatabaseKey = "database_key";
    /// Pass-phrase (password data) of the install's encrypted script files, 25 hexadecimal digits.
    static constexpr const char* FilePassword = "file_password";
    /// Pass-phrase whose first 8 bytes salt the encrypted script files, 25 hexadecimal digits.
    static constexpr const char* FileSalt = "file_salt";
    /// Start value of the signing shift register, 64 hexadecimal digits.
    static constexpr const char* RegisterStart = "register_start";
    /// Tap mask of the signing shift register, 64 hexadecimal digits.
    static constexpr const char* RegisterTaps = "register_taps";
    /// The results writer's signing key, 64 hexadecimal digits.
    static constexpr const char* SigningKey = "signing_key";
    /// Access string of the power-meter logging library, 32 lower-case hexadecimal digits.
    static constexpr const char* LogServerAccess = "logserver_access";

    /// The key file of the install named by BENCHMARK_DIR.
    static std::string DefaultPath();

    /// The value of one entry of the install's key file; empty when the file or entry is missing.
    static std::string Get(const std::string& name);

    /// The value of one entry of the given key file; empty when the file or entry is missing.
    static std::string Get(const std::string& path, const std::string& name);

    /// Checks an existing key file line by line: every line is a comment, empty, or
    /// "name=value" for one of the entries above, given once, its value exactly the right number
    /// of hexadecimal digits, with no blank, carriage return or other character around it. A
    /// missing file passes (there is nothing to check). False with a message that names the
    /// first faulty entry (or line) in error; values never appear in it.
    static bool Check(const std::string& path, std::string& error);

    /// Creates the key file at path, or completes an existing one, with fresh random values for
    /// every missing entry; entries already present are kept. An existing file that fails Check
    /// is left as it is and refused, with Check's message in error. The file is left mode 0600.
    static bool Create(const std::string& path, std::string& error);
};
