// The ordered JSON writer (EscritorJSON.h).
#include "platform/format/EscritorJSON.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

#include <cmath>

#include <stdexcept>

namespace fw {

// Builds JSON text by appending to one byte buffer, with a stack holding one flag per open
// container that decides where commas go. Value writers and container openers first pass through
// AntesDeValor, which settles the comma or uses up a pending name, and closers pop the stack.
// Calls must nest properly: a name is followed by its value, and misplaced calls caught here throw
// std::logic_error before anything is appended.
QByteArray TextoJSON(const QString& Texto)
{
    static const char hex[] = "0123456789abcdef";
    QByteArray r;
    r.reserve(Texto.size() + 2);
    r += '"';
    for (const QChar c : Texto) {
        const char16_t u = c.unicode();
        if (u == '"' || u == '\\') {
            r += '\\';
            r += static_cast<char>(u);
        } else if (u < 32 || u > 127) {
            r += "\\u";
            r += hex[(u >> 12) & 0xF];
            r += hex[(u >> 8) & 0xF];
            r += hex[(u >> 4) & 0xF];
            r += hex[u & 0xF];
        } else {
            r += static_cast<char>(u);
        }
    }
    r += '"';
    return r;
}

// Runs before the value's own text is appended, since the top-level test relies on an empty buffer
// to recognise the first value.
void TEscritorJSON::AntesDeValor()
{
    if (fPrimero.isEmpty()) {
        if (!fTexto.isEmpty())
            throw std::logic_error("JSON: a second value at the top");
        return;
    }
    // Nombre has already written any comma and cleared the first-item flag, so a second comma here
    // would fall between the name and its value.
    if (fNombrePuesto) {
        fNombrePuesto = false;
        return;
    }
    if (!fPrimero.last())
        fTexto += ',';
    fPrimero.last() = false;
}

TEscritorJSON& TEscritorJSON::Nombre(const QString& Nombre)
{
    if (fPrimero.isEmpty() || fNombrePuesto)
        throw std::logic_error("JSON: a name out of place");
    if (!fPrimero.last())
        fTexto += ',';
    fPrimero.last() = false;
    fTexto += TextoJSON(Nombre);
    fTexto += ':';
    fNombrePuesto = true;
    return *this;
}

TEscritorJSON& TEscritorJSON::AbrirObjeto()
{
    AntesDeValor();
    fTexto += '{';
    // Pushed only after AntesDeValor has updated the enclosing container's flag; the new entry
    // belongs to the members inside.
    fPrimero.append(true);
    return *this;
}

TEscritorJSON& TEscritorJSON::CerrarObjeto()
{
    // A pending name here would leave a member without a value, as in {"a":}.
    if (fPrimero.isEmpty() || fNombrePuesto)
        throw std::logic_error("JSON: an object closed out of place");
    fPrimero.removeLast();
    fTexto += '}';
    return *this;
}

TEscritorJSON& TEscritorJSON::AbrirLista()
{
    AntesDeValor();
    fTexto += '[';
    fPrimero.append(true);
    return *this;
}

TEscritorJSON& TEscritorJSON::CerrarLista()
{
    if (fPrimero.isEmpty() || fNombrePuesto)
        throw std::logic_error("JSON: a list closed out of place");
    fPrimero.removeLast();
    fTexto += ']';
    return *this;
}

TEscritorJSON& TEscritorJSON::Texto(const QString& Valor)
{
    AntesDeValor();
    fTexto += TextoJSON(Valor);
    return *this;
}

TEscritorJSON& TEscritorJSON::Entero(qint64 Valor)
{
    AntesDeValor();
    fTexto += QByteArray::number(Valor);
    return *this;
}

TEscritorJSON& TEscritorJSON::Real(double Valor)
{
    AntesDeValor();
    // The shortest text that reads back as the same number; JSON has no
    // infinities nor NaN, written as 0.
    if (!std::isfinite(Valor))
        Valor = 0;
    // Large or tiny magnitudes may come out with an exponent, which JSON accepts; Decimal avoids
    // it.
    fTexto += QByteArray::number(Valor, 'g', QLocale::FloatingPointShortest);
    return *this;
}

TEscritorJSON& TEscritorJSON::Decimal(double Valor)
{
    AntesDeValor();
    if (!std::isfinite(Valor))
        Valor = 0;
    if (Valor == 0)
        Valor = 0; // no "-0"
    fTexto += QByteArray::number(Valor, 'f', QLocale::FloatingPointShortest);
    return *this;
}

TEscritorJSON& TEscritorJSON::Logico(bool Valor)
{
    AntesDeValor();
    fTexto += Valor ? "true" : "false";
    return *this;
}

TEscritorJSON& TEscritorJSON::Nulo()
{
    AntesDeValor();
    fTexto += "null";
    return *this;
}

TEscritorJSON& TEscritorJSON::ListaTextos(const QStringList& Valores)
{
    AbrirLista();
    for (const QString& v : Valores)
        Texto(v);
    return CerrarLista();
}

TEscritorJSON& TEscritorJSON::Valor(const QJsonValue& Valor)
{
    if (Valor.isObject()) {
        AbrirObjeto();
        // A named copy, because toObject returns by value and both iterators must come from the
        // same object.
        const QJsonObject o = Valor.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            Nombre(it.key());
            // Recurses for nested containers; this-> is needed because the parameter hides the
            // method's name.
            this->Valor(it.value());
        }
        return CerrarObjeto();
    }
    if (Valor.isArray()) {
        AbrirLista();
        for (const QJsonValue& v : Valor.toArray())
            this->Valor(v);
        return CerrarLista();
    }
    if (Valor.isString())
        return Texto(Valor.toString());
    if (Valor.isBool())
        return Logico(Valor.toBool());
    if (Valor.isDouble()) {
        const double d = Valor.toDouble();
        // Below 9.0e15, under 2^53, doubles hold whole numbers exactly and the cast fits: 3.0
        // gives 3, while 1e16 goes to Real.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
            return Entero(qint64(d));
        return Real(d);
    }
    // Reached by null and also by an undefined value.
    return Nulo();
}

} // namespace fw
