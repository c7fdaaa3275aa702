#pragma once
// Whether a customer's message file is whole before anything of it is
// recorded: a file cut in transit or damaged on the way reads as a shorter
// schedule, and a customer's demand must never be cut without a word.
//
//   every format  no character that no byte of the file's encoding gives
//                 (a byte Windows-1252 leaves unassigned, a broken UTF-8
//                 sequence) nor a control character other than tab and the
//                 line breaks; every segment or record opening with a tag
//                 its syntax allows (a damaged byte that is a legal
//                 character, such as "ÿ", shows there)
//   EDIFACT       tags of three upper-case letters; UNA's separators neither
//                 letters nor digits; each message UNH … UNT, UNT's segment
//                 count and reference those of the message; UNG … UNE and
//                 UNB … UNZ with their counts and references when the file
//                 has them; every line ended by the segment separator (the
//                 readers end a segment at a line break too); nothing
//                 outside a message
//   X12           tags of two or three upper-case letters or digits; each
//                 transaction ST … SE, SE's count and control number; GS …
//                 GE and ISA … IEA with theirs; every line ended by "~";
//                 nothing outside a transaction
//   VDA 4905      records 511 to 519 only, the first 511, the last the end
//                 record 519, whole (128 characters, or ended by a line
//                 break), its counters of records, where given, those of
//                 its transmission; a file of one line whole records of 128
//                 characters
//   NexMart       records named by its record names (HDR, POS, TXT, FOT),
//                 every record of a file of one line, HDR first, the
//                 trailer FOT last with the count of its POS records
//   XML           a well-formed document, its root element closed
//
// A count is refused higher as well as lower than what the file holds: a
// higher one is lines lost from the middle.
#include "edi/module/InstruccionesEDI.h"

#include <QString>

// True when the text of a message file (as read, TMDOdette::TextoMensaje)
// is a whole message of its format; otherwise false with what is missing or
// damaged, in the system's words ("falta el segmento UNT del mensaje 1").
bool ComprobarEnvolturaEDI(TFormatoEDI Formato, const QString& Texto, QString& Falta);
