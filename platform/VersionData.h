// Version data of the driver's own file: the Windows resource script and the POSIX version
// service both read this one header, so both builds describe the file alike. Plain
// preprocessor definitions only, for the resource compiler's sake.
#ifndef KV_VERSION_DATA_H
#define KV_VERSION_DATA_H

#define KV_FILE_VERSION_NUMBERS 5, 0, 3, 0
#define KV_PRODUCT_VERSION_NUMBERS 1, 0, 0, 0
#define KV_FILE_VERSION_TEXT "5.0.3.0"
#define KV_PRODUCT_VERSION_TEXT "1.0.0.0"
#define KV_VERSION_LANGUAGE 0x0804
#define KV_VERSION_CODEPAGE 0x03A8
#define KV_VERSION_BLOCK "080403A8"

/* Standard texts the file carries, present and empty. */
#define KV_COMPANY_NAME ""
#define KV_FILE_DESCRIPTION ""
#define KV_INTERNAL_NAME ""
#define KV_LEGAL_COPYRIGHT ""
#define KV_LEGAL_TRADEMARKS ""
#define KV_ORIGINAL_FILENAME ""
#define KV_PRODUCT_NAME ""
#define KV_COMMENTS ""

#endif
