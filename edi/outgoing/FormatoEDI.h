#pragma once
// The three notations a placeholder of an outgoing EDI template can carry:
// the text format (a printf-like pattern of one argument, written by our own
// formatter: a template's pattern never reaches the C library), the numeric
// picture (the program's number templates) and the date-time picture. A
// pattern that does not fit its argument throws TErrorFormatoEDI, which
// ends the message being written.
#include <QDateTime>
#include <QString>

#include <functional>
#include <stdexcept>

namespace FormatoEDI {

// A pattern that does not fit its argument; Formato is the pattern as the
// template wrote it. The engine adds the field's name.
class TErrorFormatoEDI : public std::runtime_error {
public:
    explicit TErrorFormatoEDI(const QString& Formato, const QString& Campo = QString())
        : std::runtime_error("formato EDI no válido"), Formato(Formato), Campo(Campo)
    {
    }
    // "Error: El formato <formato> del campo <campo> no es válido."
    QString Mensaje() const;
    QString Formato;
    QString Campo;
};

// What a text argument becomes once converted and cut (the release-character
// escape of EDIFACT data values); applied to the argument only, never to
// the pattern's own characters.
using TTransformacionDato = std::function<QString(const QString&)>;

// "%s" for a text: "-" aligns left, a width pads with blanks, a precision
// cuts the text; "%d" (and "%u", "%x") for an integer, where a precision
// pads with leading zeros; "%%" writes "%"; an index "0:" may stand after
// the "%". Other characters are copied. A conversion of the other kind, of
// an unknown letter, a second conversion or an unfinished one throws.
QString FormatoTexto(const QString& Formato, const QString& Texto, const TTransformacionDato& Dato = {});
QString FormatoEntero(const QString& Formato, qlonglong Valor);

// The numeric picture: "0", "#", ".", ",", quoted texts, up to three
// sections; the regional separators are written. Empty: the general form.
QString FormatoNumero(const QString& Picture, long double Valor);

// The date-time picture: yyyy/yy, mm/m (minutes right after an hour), dd/d,
// hh/h, nn/n, ss/s, zzz, "/" and ":" the regional separators, quoted texts
// copied, any case. Empty: the short date, and the time when it is not
// midnight. An invalid value (the empty date) is the program's day 0.
QString FormatoFechaHora(const QString& Picture, const QDateTime& Valor);

// The text of a date or date-time the caller typed, read as a date-time;
// throws TErrorFormatoEDI with the picture when it does not read.
QDateTime LeerFechaHoraEDI(const QString& Texto, const QString& Picture);

// "'", "+", ":" and "?" written after the release character "?".
QString EscaparLiberacion(const QString& Texto);

} // namespace FormatoEDI
