#pragma once
// Whole-file scrambling under the library's file key: a repeating exclusive-or with an
// 8-digit key, behind a 32-byte header (the GBK check text, scrambled with the same key) by
// which Decrypt recognises a file scrambled under this key before it touches it.
//
// Layout of a scrambled file: bytes 0-31 the check text, byte i exclusive-or key byte i % 8;
// then the content, byte j (counted from the content's start) exclusive-or key byte j % 8.
// Encrypt does not look at the content: scrambling twice gives two headers and two layers.
//
// Paths are GBK (the ANSI code page). The new content is written beside the file and takes
// its place in one step, so a failure leaves the file as it was, and calls on different
// files may run at the same time.

// 0 when the file was scrambled; -1 when it could not be read, or the scrambled copy could
// not be written or put in place (the file is then unchanged).
int Encrypt(const char* path);
// 0 when the file was restored; 1 when its header does not match (not scrambled, another
// key, or shorter than the header), the file left as it was; -1 as for Encrypt.
int Decrypt(const char* path);
