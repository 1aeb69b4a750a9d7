#pragma once

// "213": the answer to SIZE and MDTM that carries the file's size or time.
inline constexpr int kFileStatus = 213;

// A reply of the 2xx class: the command was carried out (a transfer's closing reply, a rename).
inline bool IsCompletionReply(int code)
{
    return code >= 200 && code <= 299;
}
