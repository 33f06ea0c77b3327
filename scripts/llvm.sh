# The LLVM release the sanitizer, fuzz and ThreadSanitizer builds use, named
# once; sourced by the scripts that need it. Debian 12's clang is 14.
llvm_version=14
llvm_lib=/usr/lib/llvm-$llvm_version/lib
export CC=clang-$llvm_version CXX=clang++-$llvm_version
