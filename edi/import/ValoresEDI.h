#pragma once
// Whether the values of a message file that the readers take as numbers and
// dates read as such, checked before anything of the file is recorded. A
// damaged byte that is a legal character ("ÿ" in Windows-1252) inside a
// value passes the envelope; to the readers a quantity that does not read
// is 0 and a date that does not read is empty, and they skip a schedule
// line of quantity 0 or without a date without a word: a damaged value
// would cut the customer's demand.
//
//   numbers     quantities, prices, discounts: what the reader reads as a
//               number (TMDOdette::LeerNumeroEDI: blanks dropped, "." or
//               "," as the decimal mark, a sign before the digits)
//   integers    the number of the last delivery note: digits
//   dates       digits, with the "-" and "/" the readers drop, that read as
//               a date the way the field's reader reads it; a date of an
//               EDIFACT DTM in the layout of its format qualifier, which
//               must be one the reader reads (101 YYMMDD, 102 CCYYMMDD, 203
//               CCYYMMDDHHMM, 204 CCYYMMDDHHMMSS, 610 CCYYMM, 718 and 719
//               two of 102 or 203 joined by "-"; any other, a week's 616
//               among them, would move the date); a VDA slot's
//               date where its quantity is not 0 (backlog "333333" and
//               immediate need "444444" read)
//   codes       the message type of EDIFACT and X12 (FormatoMensaje, which
//               decides how the reader records its lines): upper-case
//               letters and digits
//   qualifiers  of an EDIFACT or X12 segment whose tag a mapping line names
//               with its qualifier ("QTY+1", "DTM*002"): one to three
//               upper-case letters and digits, digits only where the code
//               list is numeric (QTY, DTM, LOC, SCC …) and letters only where
//               it is alphabetic (RFF, NAD, PRI …): a damaged one would make
//               the segment one that no mapping line reads, and its value
//               would be lost. A code of the list no mapping line reads is
//               ignored, as the readers ignore it
//
// An empty value is one the sender left out and passes; codes, references
// and descriptions are text, never judged. The XML reader is not walked
// here: a damaged byte breaks its encoding, which the envelope refuses.
#include "edi/module/InstruccionesEDI.h"

#include <QString>
#include <QStringList>

// True when every number, date and qualifier that the reader of Formato
// takes from the lines of a file (as read, TMDOdette::LineasTexto) under
// Instrucciones reads as one; otherwise false with the first that does not,
// in the system's words ("el valor «5ÿ» del segmento «QTY+1:5ÿ» no es un
// número").
bool ComprobarValoresEDI(TFormatoEDI Formato, const QStringList& Lineas, const TInstruccionesEDI& Instrucciones,
                         QString& Falta);
