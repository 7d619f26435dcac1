// The stdcall probe in i686 assembly: pushes the arguments, calls, measures the stack pointer.
#include "support/win32/StackProbe.h"

// cdecl on i686 Windows: the C name carries a leading underscore.
asm(R"(
  .text
  .globl _KvCallStdcall
  .def _KvCallStdcall; .scl 2; .type 32; .endef
_KvCallStdcall:
  pushl %ebp
  movl %esp, %ebp
  pushl %ebx
  pushl %esi
  pushl %edi
  movl 12(%ebp), %esi      # args
  movl 16(%ebp), %ecx      # count
  movl %esp, %edi          # ESP before the arguments
1:
  testl %ecx, %ecx
  jz 2f
  decl %ecx
  pushl (%esi,%ecx,4)      # the last argument first
  jmp 1b
2:
  call *8(%ebp)
  movl 20(%ebp), %ecx      # result
  movl %eax, (%ecx)
  movl %esp, %eax
  subl %edi, %eax          # bytes the callee left or took too many
  movl %edi, %esp
  popl %edi
  popl %esi
  popl %ebx
  popl %ebp
  ret
)");
