#pragma once
// libftdi1's functions that the DMX512 output driver calls (results: 0 or more is success, a
// negative number the library's error code). The types are the library's own header's.
#include <libftdi1/ftdi.h>

#include "platform/drivers/DriverFunctionTable.h"

#define QM_FTDI1_FUNCTIONS(X)                                                                                 \
    X(ftdi_new, ftdi_context*, ())                                                                            \
    X(ftdi_free, void, (ftdi_context * ftdi))                                                                 \
    X(ftdi_usb_find_all, int, (ftdi_context * ftdi, ftdi_device_list * *devlist, int vendor, int product))    \
    X(ftdi_list_free, void, (ftdi_device_list * *devlist))                                                    \
    X(ftdi_usb_open_dev, int, (ftdi_context * ftdi, libusb_device * dev))                                     \
    X(ftdi_usb_close, int, (ftdi_context * ftdi))                                                             \
    X(ftdi_usb_reset, int, (ftdi_context * ftdi))                                                             \
    X(ftdi_set_baudrate, int, (ftdi_context * ftdi, int baudrate))                                            \
    X(ftdi_set_line_property, int,                                                                            \
      (ftdi_context * ftdi, ftdi_bits_type bits, ftdi_stopbits_type sbit, ftdi_parity_type parity))           \
    X(ftdi_set_line_property2, int,                                                                           \
      (ftdi_context * ftdi, ftdi_bits_type bits, ftdi_stopbits_type sbit, ftdi_parity_type parity,            \
       ftdi_break_type break_type))                                                                           \
    X(ftdi_setflowctrl, int, (ftdi_context * ftdi, int flowctrl))                                             \
    X(ftdi_setrts, int, (ftdi_context * ftdi, int state))                                                     \
    X(ftdi_tcioflush, int, (ftdi_context * ftdi))                                                             \
    X(ftdi_write_data, int, (ftdi_context * ftdi, const unsigned char* buf, int size))

QM_DRIVER_FUNCTION_TABLE(Ftdi1Functions, QM_FTDI1_FUNCTIONS)

// The functions of the library LoadFtd2xxDll opened, once it answered true; null before, or when
// the library was missing or lacked one of them.
const Ftdi1Functions* GetFtdi1Functions();
// The DMX loader's step after opening: all or none from its library (null: none).
bool ResolveFtdi1Functions(void* library);
