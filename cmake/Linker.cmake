# Every program links the whole engine with its debug information: LLVM's linker does that in a
# third of the time GNU ld takes. GNU ld stays where lld is missing.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld QM_HAS_LLD)
if(QM_HAS_LLD)
  add_link_options(-fuse-ld=lld)
endif()
