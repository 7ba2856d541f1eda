#!/usr/bin/env python3
"""Finds the files that use a name whose header they do not include, themselves or through the
headers they include.

The clang build precompiles the standard library's, the toolkit's and GoogleTest's most used
headers into every file (cmake/Sorvane.cmake), so a file there sees all that those headers pull
in, whether it includes them or not; GCC, which builds without them, then fails on the file.
Compiling every file once more without them would cost more than the whole build; this costs
seconds.

Each file of ours that the configured tree compiles (its compile_commands.json), and each header
of ours those include, is taken with what it includes: our headers read as the compiler finds
them (the including file's folder, then the file's include folders), the system headers through
the include graph that clang's preprocessor reports for all of them in one run. The names the
file uses are then looked up:
  - std:: names in STD_TABLE below: the standard library's headers that declare each one;
  - the toolkit's names (wx..., WX..., EVT_...), GoogleTest's macros and testing:: names, and the
    C library's functions, types and macros (errno, O_..., SIG..., pid_t, uint32_t, waitpid ...)
    in the headers that declare them, read from those headers themselves.
A name declared only in headers the file does not reach is reported as
"file:line: uses NAME but sees no <header> (include it)", and the exit status is 1.

Where it cannot tell, it lets a file pass: a name that one of our own files in reach declares
(a variable called index, a class of ours called wx...) is taken for ours; in a header of ours a
pointer, a reference or a template's argument is content with a declaration of the class; what a
macro's body names is left to the files that expand it; a C struct's name alone (group, stat)
and the names of the other libraries (cairo, OpenSSL, GLib) are not looked up, the precompiled
headers holding none of them. A toolkit class the file uses without naming it is seen where
the file reaches through a pointer or reference that our files declare (field_->SetValue(),
Field()->SetValue()), not otherwise (a conversion, what a toolkit function returns).

Usage: includecheck.py BUILD_DIR            the check (scripts/check-includes.sh runs it)
       includecheck.py --verify-table BUILD_DIR
           compiles each entry of STD_TABLE after each system header our files include, with
           GCC, and lists where the table's answer differs from the compiler's; run it when the
           compiler or the standard library changes.
"""

import bisect
import collections
import concurrent.futures
import functools
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

ROOT = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
COMPILED = (".cpp", ".cc", ".cxx", ".c")

# std::NAME: the header to include, the standard library's files that declare it (any one
# will do; relative to the library's folders) and a use of it for --verify-table. Where the
# library declares a name in an inner file that several public headers include, that inner
# file is listed, so a file that has the name through any of them passes, as it does with GCC.
# A file marked ~ only declares the class: enough for a pointer or a reference in a header
# ("const std::string&" after <iosfwd>), as with a forward declaration of a toolkit class.
STD_TABLE = """
string            string            bits/basic_string.h,~bits/stringfwd.h std::string().size()
wstring           string            bits/basic_string.h,~bits/stringfwd.h std::wstring().size()
u16string         string            bits/basic_string.h,~bits/stringfwd.h std::u16string().size()
u32string         string            bits/basic_string.h,~bits/stringfwd.h std::u32string().size()
basic_string      string            bits/basic_string.h,~bits/stringfwd.h std::basic_string<char>().size()
to_string         string            bits/basic_string.h      std::to_string(1)
stoi              string            bits/basic_string.h      std::stoi("1")
stol              string            bits/basic_string.h      std::stol("1")
stoul             string            bits/basic_string.h      std::stoul("1")
stoll             string            bits/basic_string.h      std::stoll("1")
stoull            string            bits/basic_string.h      std::stoull("1")
stod              string            bits/basic_string.h      std::stod("1")
getline           string            bits/basic_string.h      std::getline(*(std::basic_istream<char>*)nullptr, *(std::basic_string<char>*)nullptr)
char_traits       string            bits/char_traits.h       std::char_traits<char>::length("")
string_view       string_view       string_view              std::string_view().size()
wstring_view      string_view       string_view              std::wstring_view().size()
vector            vector            bits/stl_vector.h        std::vector<int>().size()
map               map               bits/stl_map.h           std::map<int, int>().size()
multimap          map               bits/stl_multimap.h      std::multimap<int, int>().size()
set               set               bits/stl_set.h           std::set<int>().size()
multiset          set               bits/stl_multiset.h      std::multiset<int>().size()
unordered_map     unordered_map     bits/unordered_map.h     std::unordered_map<int, int>().size()
unordered_set     unordered_set     bits/unordered_set.h     std::unordered_set<int>().size()
deque             deque             bits/stl_deque.h         std::deque<int>().size()
list              list              bits/stl_list.h          std::list<int>().size()
queue             queue             bits/stl_queue.h         std::queue<int>().size()
array             array             array                    std::array<int, 1>().size()
bitset            bitset            bitset                   std::bitset<1>().size()
tuple             tuple             tuple                    std::tuple<int>()
make_tuple        tuple             tuple                    std::make_tuple(1)
tie               tuple             tuple                    std::tie()
pair              utility           bits/stl_pair.h          std::pair<int, int>()
make_pair         utility           bits/stl_pair.h          std::make_pair(1, 2)
move              utility           bits/move.h              std::move(1)
forward           utility           bits/move.h              std::forward<int>(1)
exchange          utility           utility                  std::exchange(*(int*)nullptr, 1)
unique_ptr        memory            bits/unique_ptr.h        std::unique_ptr<int>()
make_unique       memory            bits/unique_ptr.h        std::make_unique<int>()
shared_ptr        memory            bits/shared_ptr.h        std::shared_ptr<int>()
make_shared       memory            bits/shared_ptr.h        std::make_shared<int>()
weak_ptr          memory            bits/shared_ptr.h        std::weak_ptr<int>()
function          functional        bits/std_function.h      std::function<void()>()
bind              functional        functional               std::bind([] {})
invoke            functional        functional               std::invoke([] {})
hash              functional        bits/functional_hash.h   std::hash<int>()(1)
ref               functional        bits/refwrap.h           std::ref(*(int*)nullptr)
cref              functional        bits/refwrap.h           std::cref(*(int*)nullptr)
reference_wrapper functional        bits/refwrap.h           sizeof(std::reference_wrapper<int>)
optional          optional          optional                 std::optional<int>()
nullopt           optional          optional                 std::nullopt
make_optional     optional          optional                 std::make_optional(1)
variant           variant           variant                  std::variant<int>()
any               any               any                      std::any()
istringstream     sstream           sstream,~iosfwd          std::istringstream().good()
ostringstream     sstream           sstream,~iosfwd          std::ostringstream().good()
stringstream      sstream           sstream,~iosfwd          std::stringstream().good()
ifstream          fstream           fstream,~iosfwd          std::ifstream().good()
ofstream          fstream           fstream,~iosfwd          std::ofstream().good()
fstream           fstream           fstream,~iosfwd          std::fstream().good()
istream           istream           istream,~iosfwd          sizeof(std::istream)
ostream           ostream           ostream,~iosfwd          sizeof(std::ostream)
endl              ostream           ostream                  std::endl(*(std::ostream*)nullptr)
flush             ostream           ostream                  std::flush(*(std::ostream*)nullptr)
cout              iostream          iostream                 &std::cout
cerr              iostream          iostream                 &std::cerr
ios               ios               bits/basic_ios.h         std::ios::binary
ios_base          ios               bits/ios_base.h          std::ios_base::binary
hex               ios               bits/ios_base.h          std::hex
dec               ios               bits/ios_base.h          std::dec
fixed             ios               bits/ios_base.h          std::fixed
streamsize        ios               bits/postypes.h          sizeof(std::streamsize)
streamoff         ios               bits/postypes.h          sizeof(std::streamoff)
setw              iomanip           iomanip                  std::setw(1)
setfill           iomanip           iomanip                  std::setfill(' ')
setprecision      iomanip           iomanip                  std::setprecision(1)
put_time          iomanip           iomanip                  std::put_time((const std::tm*)nullptr, "")
quoted            iomanip           iomanip                  std::quoted("")
filesystem        filesystem        filesystem               std::filesystem::path().empty()
chrono            chrono            bits/chrono.h            std::chrono::steady_clock::now()
chrono_literals   chrono            bits/chrono.h            std::chrono_literals::operator""s(1ULL)
this_thread       thread            bits/this_thread_sleep.h std::this_thread::sleep_for(std::chrono::seconds(1))
thread            thread            bits/std_thread.h        sizeof(std::thread)
mutex             mutex             bits/std_mutex.h         sizeof(std::mutex)
lock_guard        mutex             bits/std_mutex.h         sizeof(std::lock_guard<std::mutex>)
unique_lock       mutex             bits/unique_lock.h       sizeof(std::unique_lock<std::mutex>)
scoped_lock       mutex             mutex                    sizeof(std::scoped_lock<>)
recursive_mutex   mutex             mutex                    sizeof(std::recursive_mutex)
once_flag         mutex             mutex                    sizeof(std::once_flag)
call_once         mutex             mutex                    std::call_once(*(std::once_flag*)nullptr, [] {})
condition_variable condition_variable condition_variable     sizeof(std::condition_variable)
atomic            atomic            atomic                   sizeof(std::atomic<int>)
promise           future            future                   sizeof(std::promise<int>)
future            future            future                   sizeof(std::future<int>)
async             future            future                   std::async([] {})
max               algorithm         bits/stl_algobase.h      std::max(1, 2)
min               algorithm         bits/stl_algobase.h      std::min(1, 2)
clamp             algorithm         bits/stl_algo.h          std::clamp(1, 2, 3)
sort              algorithm         bits/stl_algo.h          std::sort((int*)nullptr, (int*)nullptr)
stable_sort       algorithm         bits/stl_algo.h          std::stable_sort((int*)nullptr, (int*)nullptr)
find              algorithm         bits/stl_algo.h          std::find((int*)nullptr, (int*)nullptr, 1)
find_if           algorithm         bits/stl_algo.h          std::find_if((int*)nullptr, (int*)nullptr, [](int) { return true; })
find_if_not       algorithm         bits/stl_algo.h          std::find_if_not((int*)nullptr, (int*)nullptr, [](int) { return true; })
count             algorithm         bits/stl_algo.h          std::count((int*)nullptr, (int*)nullptr, 1)
count_if          algorithm         bits/stl_algo.h          std::count_if((int*)nullptr, (int*)nullptr, [](int) { return true; })
any_of            algorithm         bits/stl_algo.h          std::any_of((int*)nullptr, (int*)nullptr, [](int) { return true; })
all_of            algorithm         bits/stl_algo.h          std::all_of((int*)nullptr, (int*)nullptr, [](int) { return true; })
none_of           algorithm         bits/stl_algo.h          std::none_of((int*)nullptr, (int*)nullptr, [](int) { return true; })
remove_if         algorithm         bits/stl_algo.h          std::remove_if((int*)nullptr, (int*)nullptr, [](int) { return true; })
replace           algorithm         bits/stl_algo.h          std::replace((int*)nullptr, (int*)nullptr, 1, 2)
unique            algorithm         bits/stl_algo.h          std::unique((int*)nullptr, (int*)nullptr)
reverse           algorithm         bits/stl_algo.h          std::reverse((int*)nullptr, (int*)nullptr)
transform         algorithm         bits/stl_algo.h          std::transform((int*)nullptr, (int*)nullptr, (int*)nullptr, [](int i) { return i; })
for_each          algorithm         bits/stl_algo.h          std::for_each((int*)nullptr, (int*)nullptr, [](int) {})
copy_if           algorithm         bits/stl_algo.h          std::copy_if((int*)nullptr, (int*)nullptr, (int*)nullptr, [](int) { return true; })
partition         algorithm         bits/stl_algo.h          std::partition((int*)nullptr, (int*)nullptr, [](int) { return true; })
stable_partition  algorithm         bits/stl_algo.h          std::stable_partition((int*)nullptr, (int*)nullptr, [](int) { return true; })
upper_bound       algorithm         bits/stl_algo.h          std::upper_bound((int*)nullptr, (int*)nullptr, 1)
binary_search     algorithm         bits/stl_algo.h          std::binary_search((int*)nullptr, (int*)nullptr, 1)
min_element       algorithm         bits/stl_algo.h          std::min_element((int*)nullptr, (int*)nullptr)
max_element       algorithm         bits/stl_algo.h          std::max_element((int*)nullptr, (int*)nullptr)
lower_bound       algorithm         bits/stl_algobase.h      std::lower_bound((int*)nullptr, (int*)nullptr, 1)
copy              algorithm         bits/stl_algobase.h      std::copy((int*)nullptr, (int*)nullptr, (int*)nullptr)
fill              algorithm         bits/stl_algobase.h      std::fill((int*)nullptr, (int*)nullptr, 1)
equal             algorithm         bits/stl_algobase.h      std::equal((int*)nullptr, (int*)nullptr, (int*)nullptr)
mismatch          algorithm         bits/stl_algobase.h      std::mismatch((int*)nullptr, (int*)nullptr, (int*)nullptr)
remove            algorithm         bits/stl_algo.h,cstdio   std::remove((int*)nullptr, (int*)nullptr, 1) || std::remove("")
accumulate        numeric           bits/stl_numeric.h       std::accumulate((int*)nullptr, (int*)nullptr, 0)
iota              numeric           bits/stl_numeric.h       std::iota((int*)nullptr, (int*)nullptr, 0)
distance          iterator          bits/stl_iterator_base_funcs.h std::distance((int*)nullptr, (int*)nullptr)
advance           iterator          bits/stl_iterator_base_funcs.h std::advance(*(int**)nullptr, 1)
next              iterator          bits/stl_iterator_base_funcs.h std::next((int*)nullptr)
prev              iterator          bits/stl_iterator_base_funcs.h std::prev((int*)nullptr)
begin             iterator          bits/range_access.h      std::begin(*(int(*)[1])nullptr)
end               iterator          bits/range_access.h      std::end(*(int(*)[1])nullptr)
size              iterator          bits/range_access.h      std::size(*(int(*)[1])nullptr)
data              iterator          bits/range_access.h      std::data(*(int(*)[1])nullptr)
back_inserter     iterator          bits/stl_iterator.h      [] { struct C { using value_type = int; void push_back(int) {} } c; return std::back_inserter(c); }()
make_move_iterator iterator         bits/stl_iterator.h      std::make_move_iterator((int*)nullptr)
istreambuf_iterator iterator        bits/streambuf_iterator.h sizeof(std::istreambuf_iterator<char>)
numeric_limits    limits            limits                   std::numeric_limits<int>::max()
initializer_list  initializer_list  initializer_list         sizeof(std::initializer_list<int>)
runtime_error     stdexcept         stdexcept                std::runtime_error("")
logic_error       stdexcept         stdexcept                std::logic_error("")
out_of_range      stdexcept         stdexcept                std::out_of_range("")
invalid_argument  stdexcept         stdexcept                std::invalid_argument("")
exception         exception         bits/exception.h         sizeof(std::exception)
exception_ptr     exception         bits/exception_ptr.h     sizeof(std::exception_ptr)
current_exception exception         bits/exception_ptr.h     std::current_exception()
rethrow_exception exception         bits/exception_ptr.h     std::rethrow_exception(std::exception_ptr())
bad_alloc         new               new                      sizeof(std::bad_alloc)
system_error      system_error      system_error             sizeof(std::system_error)
error_code        system_error      system_error             std::error_code().value()
generic_category  system_error      system_error             std::generic_category()
system_category   system_error      system_error             std::system_category()
errc              system_error      bits/error_constants.h   std::errc::invalid_argument
from_chars        charconv          charconv                 std::from_chars((const char*)nullptr, (const char*)nullptr, *(int*)nullptr)
to_chars          charconv          charconv                 std::to_chars((char*)nullptr, (char*)nullptr, 1)
chars_format      charconv          charconv                 std::chars_format::general
from_chars_result charconv          charconv                 sizeof(std::from_chars_result)
regex             regex             bits/regex.h             sizeof(std::regex)
smatch            regex             bits/regex.h             sizeof(std::smatch)
sregex_iterator   regex             bits/regex.h             sizeof(std::sregex_iterator)
regex_search      regex             bits/regex.h             std::regex_search("", *(std::regex*)nullptr)
regex_match       regex             bits/regex.h             std::regex_match("", *(std::regex*)nullptr)
regex_replace     regex             bits/regex.h             std::regex_replace(std::string(), *(std::regex*)nullptr, "")
regex_constants   regex             bits/regex_constants.h   std::regex_constants::icase
locale            locale            bits/locale_classes.h    sizeof(std::locale)
random_device     random            bits/random.h            sizeof(std::random_device)
mt19937           random            bits/random.h            sizeof(std::mt19937)
uniform_int_distribution random     bits/random.h,bits/uniform_int_dist.h sizeof(std::uniform_int_distribution<int>)
uniform_real_distribution random    bits/random.h            sizeof(std::uniform_real_distribution<double>)
byte              cstddef           cstddef,bits/cpp_type_traits.h sizeof(std::byte)
printf            cstdio            cstdio                   std::printf("")
fprintf           cstdio            cstdio                   std::fprintf(nullptr, "")
snprintf          cstdio            cstdio                   std::snprintf(nullptr, 0, "")
vsnprintf         cstdio            cstdio                   &std::vsnprintf
sprintf           cstdio            cstdio                   std::sprintf(nullptr, "")
sscanf            cstdio            cstdio                   std::sscanf("", "")
puts              cstdio            cstdio                   std::puts("")
fputs             cstdio            cstdio                   std::fputs("", nullptr)
fflush            cstdio            cstdio                   std::fflush(nullptr)
fopen             cstdio            cstdio                   std::fopen("", "")
fclose            cstdio            cstdio                   std::fclose(nullptr)
fread             cstdio            cstdio                   std::fread(nullptr, 1, 1, nullptr)
fwrite            cstdio            cstdio                   std::fwrite(nullptr, 1, 1, nullptr)
fgets             cstdio            cstdio                   std::fgets(nullptr, 1, nullptr)
ferror            cstdio            cstdio                   std::ferror(nullptr)
perror            cstdio            cstdio                   std::perror("")
rename            cstdio            cstdio                   std::rename("", "")
FILE              cstdio            cstdio                   sizeof(std::FILE*)
getenv            cstdlib           cstdlib                  std::getenv("")
strtol            cstdlib           cstdlib                  std::strtol("", nullptr, 10)
strtoul           cstdlib           cstdlib                  std::strtoul("", nullptr, 10)
strtoll           cstdlib           cstdlib                  std::strtoll("", nullptr, 10)
strtoull          cstdlib           cstdlib                  std::strtoull("", nullptr, 10)
strtod            cstdlib           cstdlib                  std::strtod("", nullptr)
atoi              cstdlib           cstdlib                  std::atoi("")
atol              cstdlib           cstdlib                  std::atol("")
atof              cstdlib           cstdlib                  std::atof("")
malloc            cstdlib           cstdlib                  std::malloc(1)
free              cstdlib           cstdlib                  std::free(nullptr)
exit              cstdlib           cstdlib                  std::exit(0)
_Exit             cstdlib           cstdlib                  std::_Exit(0)
abort             cstdlib           cstdlib                  std::abort()
system            cstdlib           cstdlib                  std::system("")
abs               cstdlib           bits/std_abs.h           std::abs(1)
strerror          cstring           cstring                  std::strerror(0)
strlen            cstring           cstring                  std::strlen("")
strcmp            cstring           cstring                  std::strcmp("", "")
strncmp           cstring           cstring                  std::strncmp("", "", 1)
strchr            cstring           cstring                  std::strchr("", 1)
strrchr           cstring           cstring                  std::strrchr("", 1)
strstr            cstring           cstring                  std::strstr("", "")
strspn            cstring           cstring                  std::strspn("", "")
strcspn           cstring           cstring                  std::strcspn("", "")
memcpy            cstring           cstring                  std::memcpy(nullptr, nullptr, 0)
memmove           cstring           cstring                  std::memmove(nullptr, nullptr, 0)
memcmp            cstring           cstring                  std::memcmp(nullptr, nullptr, 0)
memset            cstring           cstring                  std::memset(nullptr, 0, 0)
memchr            cstring           cstring                  std::memchr((const void*)nullptr, 0, 0)
isfinite          cmath             cmath                    std::isfinite(1.0)
isnan             cmath             cmath                    std::isnan(1.0)
isinf             cmath             cmath                    std::isinf(1.0)
sin               cmath             cmath                    std::sin(1.0)
cos               cmath             cmath                    std::cos(1.0)
tan               cmath             cmath                    std::tan(1.0)
atan2             cmath             cmath                    std::atan2(1.0, 1.0)
sqrt              cmath             cmath                    std::sqrt(1.0)
floor             cmath             cmath                    std::floor(1.0)
ceil              cmath             cmath                    std::ceil(1.0)
trunc             cmath             cmath                    std::trunc(1.0)
round             cmath             cmath                    std::round(1.0)
lround            cmath             cmath                    std::lround(1.0)
llround           cmath             cmath                    std::llround(1.0)
pow               cmath             cmath                    std::pow(1.0, 1.0)
fabs              cmath             cmath                    std::fabs(1.0)
fmod              cmath             cmath                    std::fmod(1.0, 1.0)
exp               cmath             cmath                    std::exp(1.0)
log               cmath             cmath                    std::log(1.0)
log10             cmath             cmath                    std::log10(1.0)
hypot             cmath             cmath                    std::hypot(1.0, 1.0)
nan               cmath             cmath                    std::nan("")
fmin              cmath             cmath                    std::fmin(1.0, 1.0)
fmax              cmath             cmath                    std::fmax(1.0, 1.0)
tolower           cctype            cctype                   std::tolower(1)
toupper           cctype            cctype                   std::toupper(1)
isdigit           cctype            cctype                   std::isdigit(1)
isspace           cctype            cctype                   std::isspace(1)
isxdigit          cctype            cctype                   std::isxdigit(1)
isalnum           cctype            cctype                   std::isalnum(1)
isalpha           cctype            cctype                   std::isalpha(1)
isupper           cctype            cctype                   std::isupper(1)
islower           cctype            cctype                   std::islower(1)
isprint           cctype            cctype                   std::isprint(1)
time_t            ctime             ctime                    sizeof(std::time_t)
tm                ctime             ctime                    sizeof(std::tm)
time              ctime             ctime                    std::time(nullptr)
strftime          ctime             ctime                    std::strftime(nullptr, 0, "", nullptr)
localtime         ctime             ctime                    std::localtime(nullptr)
gmtime            ctime             ctime                    std::gmtime(nullptr)
mktime            ctime             ctime                    std::mktime(nullptr)
setlocale         clocale           clocale                  std::setlocale(0, "")
signal            csignal           csignal                  std::signal(0, nullptr)
raise             csignal           csignal                  std::raise(0)
int8_t            cstdint           cstdint                  sizeof(std::int8_t)
int16_t           cstdint           cstdint                  sizeof(std::int16_t)
int32_t           cstdint           cstdint                  sizeof(std::int32_t)
int64_t           cstdint           cstdint                  sizeof(std::int64_t)
uint8_t           cstdint           cstdint                  sizeof(std::uint8_t)
uint16_t          cstdint           cstdint                  sizeof(std::uint16_t)
uint32_t          cstdint           cstdint                  sizeof(std::uint32_t)
uint64_t          cstdint           cstdint                  sizeof(std::uint64_t)
intptr_t          cstdint           cstdint                  sizeof(std::intptr_t)
uintptr_t         cstdint           cstdint                  sizeof(std::uintptr_t)
intmax_t          cstdint           cstdint                  sizeof(std::intmax_t)
uintmax_t         cstdint           cstdint                  sizeof(std::uintmax_t)
"""

# The C headers' C++ names, given in the messages where there is one.
CXX_NAMES = {
    "assert.h": "cassert", "ctype.h": "cctype", "errno.h": "cerrno", "float.h": "cfloat",
    "inttypes.h": "cinttypes", "limits.h": "climits", "locale.h": "clocale", "math.h": "cmath",
    "setjmp.h": "csetjmp", "signal.h": "csignal", "stdarg.h": "cstdarg", "stddef.h": "cstddef",
    "stdint.h": "cstdint", "stdio.h": "cstdio", "stdlib.h": "cstdlib", "string.h": "cstring",
    "time.h": "ctime", "wchar.h": "cwchar", "wctype.h": "cwctype",
}

# What holds a pointer as a member does: std::unique_ptr<wxTimer> timer_.
SMART_POINTERS = ("unique_ptr", "shared_ptr", "weak_ptr")

# Words before a name that make it no declaration: "return close(fd)" calls close.
NOT_A_TYPE = {
    "return", "throw", "else", "do", "case", "goto", "new", "delete", "sizeof", "alignof",
    "typeid", "co_return", "co_yield", "co_await", "not", "and", "or", "operator", "decltype",
    "static_assert", "noexcept", "if", "while", "for", "switch", "catch", "default", "public",
    "private", "protected",
}

# C++'s keywords and the like, which the C headers name too.
KEYWORDS = set("""
alignas alignof and and_eq asm auto bitand bitor bool break case catch char char16_t char32_t
class compl const const_cast constexpr continue decltype default delete do double dynamic_cast
else enum explicit export extern false float for friend goto if inline int long mutable
namespace new noexcept not not_eq nullptr operator or or_eq private protected public register
reinterpret_cast return short signed sizeof static static_assert static_cast struct switch
template this thread_local throw true try typedef typeid typename union unsigned using virtual
void volatile wchar_t while xor xor_eq defined main
""".split())

LITERALS = re.compile(r"""
    (?=[/"'0-9uULR])  # (what each starts with: a quick skip over the rest)
    (?: (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<raw>(?<![\w])(?:u8|[uUL])?R"(?P<delim>[^()\\\s]{0,16})\(.*?\)(?P=delim)")
  | (?P<string>(?:(?<![\w])(?:u8|[uUL]))?"(?:\\.|[^"\\\n])*")
  | (?P<number>(?<![\w])\d[\w.]*(?:'[\w.]+)+)
  | (?P<char>(?:(?<![\w])(?:u8|[uUL]))?'(?:\\.|[^'\\\n])+') )
""", re.S | re.X)
INCLUDE_PREFIX = re.compile(r"[ \t]*#[ \t]*include(?:_next)?[ \t]*")
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include(?:_next)?[ \t]*([<"])([^>"\n]+)[>"]', re.M)
DIRECTIVE = re.compile(r"^[ \t]*#(?:\\\n|[^\n])*", re.M)
DEFINE = re.compile(r"^[ \t]*#[ \t]*define[ \t]+(\w+)", re.M)
TOKEN = re.compile(r"[A-Za-z_]\w*|\d[\w.']*|::|->|\S")
# A class, struct, union or enum and its name; what follows says whether it is defined there.
TAG = re.compile(r"\b(?:class|struct|union|enum)\b(?:[^;{}()<>=]|\([^()]*\))*?\b(\w+)\s*(?:final\s*)?(\{|:(?!:)|;)")
TYPEDEF = re.compile(r"\btypedef\b[^;{}]*?(?:\(\s*\*\s*(\w+)\s*\)[^;{}]*|\b(\w+)\s*(?:\[[^\]]*\]\s*)*);")
ALIAS = re.compile(r"\busing\s+(\w+)\s*=")
# An include under "#ifndef MACRO" (or "#if !defined MACRO") on the line before it, and a
# header's include guard.
GUARDED_INCLUDE = re.compile(
    r'^[ \t]*#[ \t]*(?:ifndef[ \t]+(\w+)|if[ \t]+!\s*defined[ \t(]*(\w+)\)?)[ \t]*(?:/\*[^\n]*)?\n'
    r'[ \t]*#[ \t]*include[ \t]*([<"])([^>"\n]+)[>"]', re.M)
GUARD = re.compile(r'^[ \t]*#[ \t]*(?:ifndef[ \t]+(\w+)|if[ \t]+!\s*defined[ \t(]*(\w+)\)?)', re.M)


def clean(text):
    """The text without comments and with empty string and character literals (the file names
    of include lines are kept); every line stays where it was."""
    def blank(m):
        kind = m.lastgroup
        if kind == "delim":
            kind = "raw"
        s = m.group()
        if kind == "number":
            return s.replace("'", "")
        if kind == "string":
            line_start = text.rfind("\n", 0, m.start()) + 1
            if INCLUDE_PREFIX.fullmatch(text, line_start, m.start()):
                return s
        newlines = "\n" * s.count("\n")
        if kind == "comment":
            return " " + newlines
        if kind == "char":
            return "''"
        return '""' + newlines
    return LITERALS.sub(blank, text)


def without_directives(text):
    """The text with its preprocessor lines blanked. A macro's body is left out too: what it
    names is used where the macro is expanded, which must see it then."""
    return DIRECTIVE.sub(lambda m: "\n" * m.group().count("\n"), text)


@functools.lru_cache(maxsize=None)
def real(path):
    """A path as the same file's everywhere: clang names the system headers from where it is
    installed (/usr/bin/../lib/gcc/x86_64-linux-gnu/12/../../../../include/c++/12)."""
    return os.path.realpath(path)


def start(args):
    try:
        return subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    except FileNotFoundError:
        sys.exit("includecheck: needs %s (scripts/install-deps.sh installs it)" % args[0])


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def under(path, folder):
    return path == folder or path.startswith(folder.rstrip("/") + "/")


class OwnFile:
    """One file of ours: what it includes, the names it uses and the names it declares."""

    def __init__(self, path, text=None):
        self.path = path
        text = clean(read(path) if text is None else text)
        newlines = [m.start() for m in re.finditer("\n", text)]
        self.includes = [(m.group(1), m.group(2).strip(), bisect.bisect_left(newlines, m.start()) + 1)
                         for m in INCLUDE.finditer(text)]
        self.macros = set(DEFINE.findall(text))
        self.code = without_directives(text)
        self.tokens = TOKEN.findall(self.code)
        self._lines = None
        self._names = None
        self._handles = None

    def line(self, i):
        """The line of the i-th token."""
        if self._lines is None:
            newlines = [m.start() for m in re.finditer("\n", self.code)]
            self._lines = [bisect.bisect_left(newlines, m.start()) + 1 for m in TOKEN.finditer(self.code)]
        return self._lines[i]

    @property
    def declared(self):
        """Every name this file declares: its macros, types and enumerators, and the names
        that follow a type (variables, functions, members, parameters). A function or variable
        of ours may share a C function's name (read, index)."""
        if self._names is None:
            self._declare()
        return self._names

    @property
    def defined(self):
        """Only the macros, enumerators and types this file defines: what may stand in for a
        macro or type of a system header of the same name."""
        if self._names is None:
            self._declare()
        return self._defined

    @property
    def forward(self):
        """Classes this file declares without defining them ("class wxMenu;")."""
        if self._names is None:
            self._declare()
        return self._forward

    @property
    def handles(self):
        """{name: {(class, "->" or ".")}}: the names this file declares as a pointer, a
        reference or a smart pointer to a class (wxTextCtrl* field_, wxTextCtrl* Field() const,
        std::unique_ptr<wxTimer> timer_). A file that reaches through one (field_->GetValue())
        uses the class itself."""
        if self._handles is None:
            self._handles = collections.defaultdict(set)
            toks = self.tokens
            for i in [i for i, tok in enumerate(toks[:-3]) if tok[:2] in ("wx", "WX")]:
                kind = {"*": "->", "&": "."}.get(toks[i + 1])
                if kind is None and toks[i + 1] == ">" and toks[i - 1] == "<" and toks[i - 2] in SMART_POINTERS:
                    kind = "->"
                if kind and toks[i + 2][:1].isalpha() and toks[i + 3] in (";", "=", "(", "{", ",", ")", "["):
                    self._handles[toks[i + 2]].add((toks[i], kind))
        return self._handles

    def _declare(self):
        defined = set(self.macros)
        names = set()
        forward = set()
        toks = self.tokens
        for i, tok in enumerate(toks):
            if tok != "enum":
                continue
            j = i + 1
            while j < len(toks) and toks[j] not in ("{", ";"):
                j += 1
            while j + 1 < len(toks) and toks[j] not in ("}", ";"):
                j += 1
                if toks[j - 1] in ("{", ","):  # an enumerator
                    defined.add(toks[j])
        for i in range(1, len(toks) - 1):
            tok = toks[i]
            if not (tok[0].isalpha() or tok[0] == "_"):
                continue
            prev, nxt = toks[i - 1], toks[i + 1]
            if prev in ("class", "struct", "union", "enum"):
                if nxt in ("{", ":", "final"):
                    defined.add(tok)
                elif nxt == ";":
                    forward.add(tok)
            elif prev == "using" and nxt == "=":
                defined.add(tok)
            elif prev in ("namespace", "using"):
                names.add(tok)
            elif prev not in NOT_A_TYPE and (prev[0].isalpha() or prev[0] == "_" or prev == ">"):
                # "int read;", "bool open(", "std::vector<int> index(": a declaration
                if nxt in (";", "=", "{", "(", ")", ",", "[", ":"):
                    names.add(tok)
            elif prev in ("*", "&") and nxt in (";", "=", "{", ")", ",", "["):
                names.add(tok)  # "char* name," (not "2 * M_PI)" nor "a && close(fd)")
        if "typedef" in toks:
            defined |= {m.group(1) or m.group(2) for m in TYPEDEF.finditer(self.code)}
        self._defined = defined
        self._names = names | defined
        self._forward = forward - self._names


class SystemHeaders:
    """The system headers our files include, as clang's preprocessor finds them: the include
    graph (every include, also of a header already included: -fshow-skipped-includes) and the
    search folders.

    The headers are read all in one unit, twice, in two orders, at once: a header included
    after another that defined a macro it tests may take other includes than alone
    (wx/generic/stattextg.h leaves wx/stattext.h without its port's class); the other order
    gives them back."""

    def __init__(self, spellings, flags):
        self.spellings = sorted(spellings)
        self.children = collections.defaultdict(set)
        self.parents = collections.defaultdict(set)
        self.search = []
        self.resolved = {}
        with tempfile.TemporaryDirectory() as tmp:
            marker = os.path.join(tmp, "next.h")
            open(marker, "w").close()
            runs = []
            for order in (self.spellings, self.spellings[::-1]):
                unit = os.path.join(tmp, "unit%d.cpp" % len(runs))
                with open(unit, "w") as f:
                    for s in order:
                        f.write('#include "%s"\n#if __has_include(<%s>)\n#include <%s>\n#endif\n' % (marker, s, s))
                    f.write('#include "%s"\n' % marker)
                runs.append((order, start(["clang++", "-v", "-H", "-fshow-skipped-includes", "-E", "-o", "/dev/null"]
                                          + flags + [unit])))
            for order, process in runs:
                self._read(order, process.communicate()[1], real(marker))
        self.search_order = list(self.search)
        self.search.sort(key=len, reverse=True)
        self._closures = {}
        self._guarded_includes()

    def _read(self, order, stderr, marker):
        """Takes in one unit's -v and -H report."""
        search = []
        in_search = False
        stack = []
        top = []
        for line in stderr.splitlines():
            if line.startswith("#include <...> search starts here:"):
                in_search = True
                continue
            if in_search:
                if line.startswith(" "):
                    search.append(real(line.strip()))
                    continue
                in_search = False
            m = re.match(r"(\.+) (.*)$", line)
            if not m:
                continue
            depth = len(m.group(1))
            path = real(m.group(2))
            del stack[depth - 1:]
            if depth == 1:
                top.append(path)
            else:
                self.children[stack[-1]].add(path)
                self.parents[path].add(stack[-1])
            stack.append(path)
        # The unit's first level: the marker, then the header when it was found.
        index = -1
        for path in top:
            if path == marker:
                index += 1
            elif 0 <= index < len(order):
                self.resolved[order[index]] = path
        if index != len(order):
            sys.exit("includecheck: clang++ did not read the system headers:\n" + stderr[-3000:])
        self.search = search


    def _guarded_includes(self):
        """Adds the includes that the one unit skipped because an earlier header had been
        included: "#ifndef _FCNTL_H / #include <fcntl.h>" in sys/file.h includes fcntl.h when
        sys/file.h is included alone. Such an include is taken when the macro is the named
        header's own include guard."""
        known = self.files()
        guards = {}

        def guard(path):
            if path not in guards:
                m = GUARD.search(read(path))
                guards[path] = m and (m.group(1) or m.group(2))
            return guards[path]

        for path in list(known):
            for m in GUARDED_INCLUDE.finditer(read(path)):
                macro, kind, spelling = m.group(1) or m.group(2), m.group(3), m.group(4)
                folders = ([os.path.dirname(path)] if kind == '"' else []) + self.search_order
                for folder in folders:
                    target = real(os.path.join(folder, spelling))
                    if target in known:
                        if guard(target) == macro and target not in self.children[path]:
                            self.children[path].add(target)
                            self.parents[target].add(path)
                        break

    def closure(self, path):
        """The header and every header it includes, directly or not."""
        found = self._closures.get(path)
        if found is None:
            found = {path}
            todo = [path]
            while todo:
                for child in self.children.get(todo.pop(), ()):
                    if child not in found:
                        found.add(child)
                        todo.append(child)
            found = frozenset(found)
            self._closures[path] = found
        return found

    def relative(self, path):
        """The name by which a header is included (path less its search folder)."""
        for folder in self.search:
            if under(path, folder) and path != folder:
                return path[len(folder) + 1:]
        return path

    def files(self):
        """Every system header the unit read."""
        return set(self.children) | set(self.parents) | set(self.resolved.values())


class Declarations:
    """Names of one family of system headers, each with the headers that declare it: where a
    class, struct, union, enum, typedef, alias or macro of that name is defined, else every
    header that names it outside a macro's body and a bare forward declaration (a header that
    names a function has it declared there or in a header it includes). calls_only: only names
    followed by "(" count as named (the C library's headers name their parameters __x, but not
    every member of their structs)."""

    def __init__(self, paths, pattern=r"[A-Za-z_]\w*", calls_only=False):
        self.defined = collections.defaultdict(set)
        self.forward = collections.defaultdict(set)
        self.named = collections.defaultdict(set)
        self.macros = set()
        names = re.compile(r"\b(%s)\s*\(" % pattern if calls_only else pattern)
        for path in paths:
            try:
                text = clean(read(path))
            except OSError:
                continue
            for name in DEFINE.findall(text):
                self.defined[name].add(path)
                self.macros.add(name)
            code = without_directives(text)
            forward = set()
            for m in TAG.finditer(code):
                if m.group(2) == ";":
                    forward.add(m.group(1))
                    self.forward[m.group(1)].add(path)
                else:
                    self.defined[m.group(1)].add(path)
            for m in TYPEDEF.finditer(code):
                self.defined[m.group(1) or m.group(2)].add(path)
            for name in ALIAS.findall(code):
                self.defined[name].add(path)
            for name in set(names.findall(code)) - forward:
                self.named[name].add(path)

    def sites(self, name, called=False):
        """The headers that declare name; called: for a call, which wants the function where a
        struct has the same name (flock, stat)."""
        if called and name in self.named:
            return self.named[name]
        return self.defined.get(name) or self.named.get(name) or set()

    def __contains__(self, name):
        return name in self.defined or name in self.named


def parse_std_table():
    table = {}
    for line in STD_TABLE.strip().splitlines():
        name, header, files, use = line.split(None, 3)
        table[name] = (header, files.split(","), use)
    return table


class Tree:
    """Our compiled files and their include folders, from a configured tree's
    compile_commands.json."""

    def __init__(self, build):
        self.build = os.path.realpath(build)
        self._split = {}
        with open(os.path.join(self.build, "compile_commands.json")) as f:
            entries = json.load(f)
        self.units = []
        seen = set()
        flags = {"-D": {}, "dirs": [], "other": []}
        for entry in entries:
            # (real paths, as ROOT is, should the tree be reached through a link)
            path = os.path.join(entry["directory"], entry["file"])
            path = os.path.join(real(os.path.dirname(path)), os.path.basename(path))
            if not self.ours(path) or not path.endswith(COMPILED):
                continue
            args = entry.get("arguments") or self.split(entry["command"])
            quote, angle = [], []
            i = 1
            while i < len(args):
                arg = args[i]
                for opt, into in (("-iquote", quote), ("-I", angle), ("-isystem", angle)):
                    if arg.startswith(opt):
                        value = arg[len(opt):] or (args[i + 1] if i + 1 < len(args) else "")
                        if not arg[len(opt):]:
                            i += 1
                        folder = real(os.path.join(entry["directory"], value))
                        into.append(folder)
                        if not self.ours(folder) and (opt, folder) not in flags["dirs"]:
                            flags["dirs"].append((opt, folder))
                        break
                else:
                    if arg.startswith("-D"):
                        value = arg[2:] or args[i + 1]
                        if not arg[2:]:
                            i += 1
                        flags["-D"].setdefault(value.split("=", 1)[0], value)
                    elif arg.startswith("-std=") or arg == "-pthread":
                        if arg not in flags["other"]:
                            flags["other"].append(arg)
                i += 1
            key = (path, tuple(quote), tuple(angle))
            if key not in seen:
                seen.add(key)
                self.units.append(key)
        # The system headers are read once for all files, with every file's definitions and
        # the union of their system include folders (-I before -isystem, as the compiler does).
        order = {"-iquote": 0, "-I": 1, "-isystem": 2}
        dirs = sorted(flags["dirs"], key=lambda d: order[d[0]])
        self.system_flags = (flags["other"] + ["-D" + v for v in flags["-D"].values()]
                             + [x for opt, folder in dirs for x in (opt if opt != "-iquote" else "-I", folder)])

    def split(self, command):
        """A command's words; the files' commands differ only from the output on, so the
        options before it are split once."""
        options, at, rest = command.partition(" -o ")
        if options not in self._split:
            self._split[options] = shlex.split(options)
        return self._split[options] + shlex.split(at + rest)

    def ours(self, path):
        return under(path, ROOT) and not under(path, self.build) and "/.git/" not in path


class Check:
    """The check of one configured tree's files."""

    def __init__(self, build):
        self.tree = Tree(build)
        self.own = {}
        self.resolve_cache = {}
        self._c_headers = None
        # Every file of ours that is reached, and the system headers named.
        spellings = set()
        todo = list(self.tree.units)
        reached = set()
        while todo:
            path, quote, angle = todo.pop()
            if (path, quote, angle) in reached:
                continue
            reached.add((path, quote, angle))
            for kind, spelling, _ in self.file(path).includes:
                target = self.resolve(path, kind, spelling, quote, angle)
                if target:
                    todo.append((target, quote, angle))
                else:
                    spellings.add(spelling)
        self.reached = reached
        self.table = parse_std_table()
        spellings |= {header for header, _, _ in self.table.values()}
        self.system = SystemHeaders(spellings, self.tree.system_flags)
        # The standard library's folders (its own and its target's), and each table name's
        # declaring files in them.
        self.library = [d for d in self.system.search if "/c++/" in d]
        self.std = {name: {os.path.join(d, f) for d in self.library for f in files if f[0] != "~"}
                    for name, (_, files, _) in self.table.items()}
        self.std_declared = {name: {os.path.join(d, f[1:]) for d in self.library for f in files if f[0] == "~"}
                             for name, (_, files, _) in self.table.items()}
        self.check_table()
        system_files = self.system.files()
        wx = [p for p in system_files if "/wx/" in p]
        gtest = [p for p in system_files if "/gtest/" in p or "/gmock/" in p]
        libc = [p for p in system_files if self.is_c_header(p)]
        self.wx = Declarations(wx, r"\b(?:wx|WX|EVT_)\w*|\b_\b")
        self.gtest = Declarations(gtest)
        self.libc = Declarations(libc, calls_only=True)

    def file(self, path):
        own = self.own.get(path)
        if own is None:
            own = self.own[path] = OwnFile(path)
        return own

    def resolve(self, includer, kind, spelling, quote, angle):
        """The file of ours an include names, as the compiler searches; None for a system
        header."""
        key = (os.path.dirname(includer) if kind == '"' else None, kind, spelling, quote, angle)
        if key in self.resolve_cache:
            return self.resolve_cache[key]
        folders = ([os.path.dirname(includer)] + list(quote) if kind == '"' else []) + list(angle)
        found = None
        for folder in folders:
            candidate = os.path.normpath(os.path.join(folder, spelling))
            if os.path.isfile(candidate):
                found = candidate if self.tree.ours(candidate) else None
                break
        self.resolve_cache[key] = found
        return found

    def is_c_header(self, path):
        """A header of the C library (with the kernel's it includes) or of the compiler's own
        (stddef.h ...): their names are the C library's. Other C libraries' headers name their
        parameters plainly (display, width ...), so they are left out."""
        if self._c_headers is None:
            listed = start(["dpkg-query", "-L", "libc6-dev", "linux-libc-dev"]).communicate()[0]
            self._c_headers = {os.path.normpath(p) for p in listed.splitlines()}
        if "/lib/gcc/" in path or "/lib/clang/" in path:
            return "/c++/" not in path
        return path in self._c_headers

    def check_table(self):
        """Each name of the table is declared by its own header: else the table no longer fits
        this standard library, and every use of the name would be reported."""
        wrong = []
        for name, (header, files, _) in self.table.items():
            path = self.system.resolved.get(header)
            if path is None or not (self.system.closure(path) & self.std[name]):
                wrong.append("std::%s: <%s> reaches none of %s" % (name, header, ", ".join(files)))
        if wrong:
            sys.exit("includecheck: the std table does not fit this standard library (%s):\n  %s"
                     % (", ".join(self.library), "\n  ".join(wrong)))

    def closure(self, path, quote, angle):
        """Our files and the system headers a file reaches."""
        own, system = {path}, set()
        todo = [path]
        while todo:
            current = todo.pop()
            for kind, spelling, _ in self.file(current).includes:
                target = self.resolve(current, kind, spelling, quote, angle)
                if target:
                    if target not in own:
                        own.add(target)
                        todo.append(target)
                else:
                    header = self.system.resolved.get(spelling)
                    if header:
                        system |= self.system.closure(header)
        return own, system

    def suggestion(self, sites):
        """The header to include for a name declared in sites: the public header nearest to
        the declaring one, the one with the fewest headers of its own where there are several."""
        def public(path):
            rel = self.system.relative(path)
            if "/wx/" in path:
                return rel.count("/") == 1
            if "/gtest/" in path or "/gmock/" in path:
                return rel in ("gtest/gtest.h", "gmock/gmock.h")
            return not rel.startswith(("bits/", "asm/", "asm-generic/", "linux/", "gnu/", "sys/cdefs.h"))
        found, seen, todo = set(), set(sites), list(sites)
        while todo:
            path = todo.pop()
            if public(path):
                found.add(path)
                continue
            for parent in self.system.parents.get(path, ()):
                if parent not in seen:
                    seen.add(parent)
                    todo.append(parent)
        best = min(found or sites, key=lambda p: (len(self.system.closure(p)), p))
        rel = self.system.relative(best)
        return CXX_NAMES.get(rel, rel)

    def uses(self, own):
        """Each name the file uses that a system header declares: (name as reported, token
        index, the header to include and its declaring files for a std:: name, else the
        Declarations that know it, what of ours may stand in for it ("declared", "defined"
        or None: see OwnFile), whether a forward declaration does, whether it is called)."""
        toks = own.tokens
        n = len(toks)
        header = not own.path.endswith(COMPILED)

        def incomplete_at(i):
            """In a header of ours, a pointer, a reference, a template's argument
            (std::unique_ptr<wxTimer>) and a function's declared result or parameter
            (wxImage Grab(wxRect rect);) may name a class that is only declared."""
            if not header or i + 2 >= n:
                return False
            prev, nxt, after = toks[i - 1], toks[i + 1], toks[i + 2]
            return (nxt in ("*", "&", "&&") or (prev in ("<", ",", "(") and nxt in (">", ",", ")"))
                    or ((nxt[0].isalpha() or nxt[0] == "_") and after in ("(", ")", ",")))

        for i, tok in enumerate(toks):
            c = tok[0]
            if not (c.isalpha() or c == "_") or tok in KEYWORDS:
                continue
            prev = toks[i - 1] if i else ""
            nxt = toks[i + 1] if i + 1 < n else ""
            if prev in (".", "->") or (prev in ("class", "struct", "union", "enum") and nxt == ";"):
                continue  # a member, or a forward declaration
            before = toks[i - 2] if i >= 2 else ""
            qualified = prev == "::" and (before == ">" or (
                (before[:1].isalpha() or before[:1] == "_") and before not in KEYWORDS))
            incomplete = incomplete_at(i)
            if tok == "std" and nxt == "::" and i + 2 < n and not qualified:
                name = toks[i + 2]
                if name in self.table:
                    sites = self.std[name] | self.std_declared[name] if incomplete_at(i + 2) else self.std[name]
                    yield ("std::" + name, i, ("<%s>" % self.table[name][0], sites), None, False, False)
                continue
            if qualified:
                if before == "testing" and tok in self.gtest:
                    yield ("testing::" + tok, i, self.gtest, None, incomplete, False)
                continue
            if tok.startswith(("wx", "WX", "EVT_")) or (tok == "_" and nxt == "("):
                if tok in self.wx:
                    yield (tok, i, self.wx, "defined", incomplete, False)
                continue
            if tok.isupper() and tok in self.gtest.macros:
                yield (tok, i, self.gtest, "defined", False, False)
                continue
            if tok.startswith("__") or tok not in self.libc:
                continue
            # A C function counts where it is called or named with "::" (a function or
            # variable of ours may share its name: read, index); a constant (O_RDONLY, M_PI)
            # and a type (pid_t, errno) wherever they stand. A struct's name (group, stat)
            # alone does not: it is as often a variable's of ours.
            called = nxt == "(" and prev != "struct"
            if prev == "::":
                yield (tok, i, self.libc, None, incomplete, called)
            elif called:
                yield (tok, i, self.libc, "declared", incomplete, called)
            elif tok in self.libc.defined:
                if tok.upper() == tok:
                    yield (tok, i, self.libc, "defined", incomplete, False)
                elif tok.endswith("_t") or tok in ("errno", "stdin", "stdout", "stderr"):
                    yield (tok, i, self.libc, "declared", incomplete, False)

    def findings(self, path, quote, angle):
        """(line, name, header) of each name the file uses without reaching its header."""
        own_files, system = self.closure(path, quote, angle)
        own = self.file(path)
        found = set()
        for name, i, where, ours, incomplete, called in self.uses(own):
            if isinstance(where, tuple):
                header, sites = where
            else:
                token = name.rpartition("::")[2]
                header, sites = None, where.sites(token, called)
                if incomplete:
                    sites = sites | where.forward.get(token, set())
            if not sites or sites & system:
                continue
            if ours and any(name in getattr(self.file(o), ours)
                            or (incomplete and name in self.file(o).forward) for o in own_files):
                continue
            # (the header to name is one that defines it, not one that only declares it)
            found.add((own.line(i), name, header or "<%s>" % self.suggestion(where.sites(token, called))))
        for name, i in self.reached_through(own, own_files):
            sites = self.wx.defined.get(name)
            if sites and not sites & system:
                found.add((own.line(i), name, "<%s>" % self.suggestion(sites)))
        return found

    def reached_through(self, own, own_files):
        """(class, token index) where the file reaches through a pointer or reference to a
        toolkit class that one of our files in reach declares (a member, an accessor): the
        class must be defined there, not only declared. A name that our files declare with
        more than one class is left alone."""
        handles = collections.defaultdict(set)
        for other in own_files:
            for name, kinds in self.file(other).handles.items():
                handles[name] |= kinds
        toks = own.tokens
        n = len(toks)
        for i, tok in enumerate(toks):
            kinds = handles.get(tok)
            if not kinds or len({cls for cls, _ in kinds}) != 1:
                continue
            j = i + 1
            if j < n and toks[j] == "(":  # an accessor's call: skip to its ")"
                depth = 0
                while j < n:
                    depth += {"(": 1, ")": -1}.get(toks[j], 0)
                    if depth == 0:
                        break
                    j += 1
                j += 1
            for cls, kind in kinds:
                if j < n and toks[j] == kind:
                    yield cls, i


    def run(self):
        """Checks each file of ours once (a header with the include folders of the first file
        that includes it), prints what it finds; 1 when it finds anything."""
        findings = []
        checked = set()
        for path, quote, angle in sorted(self.reached):
            if path not in checked:
                checked.add(path)
                findings += [(os.path.relpath(path, ROOT),) + f for f in self.findings(path, quote, angle)]
        for path, line, name, header in sorted(findings):
            print("%s:%d: uses %s but sees no %s (include it)" % (path, line, name, header))
        return 1 if findings else 0

    def verify_table(self):
        """Compiles each entry's use after each system header our files include (GCC, the
        build's flags) and lists where the compiler and the table disagree. A use may hold
        alternatives, "A || B": the name is declared when either compiles."""
        entries = sorted(self.table.items())
        uses = [(k, use.strip()) for k, (_, (_, _, alternatives)) in enumerate(entries)
                for use in alternatives.split("||")]
        headers = sorted(s for s, p in self.system.resolved.items()
                         if "/wx/" not in p or s in ("wx/wx.h", "wx/filename.h", "wx/image.h"))

        def compile_one(spelling):
            with tempfile.TemporaryDirectory() as tmp:
                def errors(body):
                    unit = os.path.join(tmp, "unit.cpp")
                    with open(unit, "w") as f:
                        f.write("#include <%s>\n%s" % (spelling, body))
                    run = subprocess.run(["g++", "-fsyntax-only", "-w"] + self.tree.system_flags + [unit],
                                         capture_output=True, text=True)
                    return run.returncode, {int(m.group(1)) - 2 for m in re.finditer(
                        re.escape(unit) + r":(\d+):\d+: error", run.stderr)}
                if errors("")[0]:
                    return spelling, None  # the header does not compile alone
                _, failed = errors("".join("void f%d() { (void)(%s); }\n" % (j, use)
                                           for j, (_, use) in enumerate(uses)))
            declared = {k for j, (k, _) in enumerate(uses) if j not in failed}
            return spelling, declared

        mismatches = 0
        with concurrent.futures.ThreadPoolExecutor(len(os.sched_getaffinity(0))) as pool:
            for spelling, declared in pool.map(compile_one, headers):
                if declared is None:
                    print("<%s>: left out, it does not compile alone" % spelling)
                    continue
                reach = self.system.closure(self.system.resolved[spelling])
                for k, (name, _) in enumerate(entries):
                    predicted = bool(reach & self.std[name])
                    if predicted != (k in declared):
                        mismatches += 1
                        print("<%s> std::%s: the table says %s, GCC %s" % (
                            spelling, name, "declared" if predicted else "not declared",
                            "compiles" if k in declared else "fails"))
        print("%d headers, %d names, %d disagreements" % (len(headers), len(entries), mismatches))
        return 1 if mismatches else 0


def main(argv):
    verify = "--verify-table" in argv
    args = [a for a in argv if a != "--verify-table"]
    if len(args) != 1:
        sys.exit(__doc__)
    if not os.path.isfile(os.path.join(args[0], "compile_commands.json")):
        sys.exit("includecheck: %s has no compile_commands.json (configure it first)" % args[0])
    check = Check(args[0])
    return check.verify_table() if verify else check.run()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
