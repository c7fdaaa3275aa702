// A small recursive reader of the workbook description syntax.
#include "platform/services/DescripcionExcel.h"

#include <QVariantList>
#include <QVariantMap>

namespace fw::services {

namespace descripcionExcel {

// Turns a description text into nested QVariant values by recursive descent, one method for each
// kind of value, all sharing the position fPos. Leer starts the walk, and Valor looks at the next
// character and hands over to Objeto, Lista, Texto or Palabra; the first two call Valor again for
// what they contain. Each method leaves fPos just behind what it consumed, and a false result goes
// straight up to Leer, which adds the position. TextoDescripcionExcel does the reverse for a
// single text.
class TLector {
public:
    explicit TLector(const QString& Texto) : fTexto(Texto) { }

    bool Leer(QVariant& Resultado, QString& Error)
    {
        // Only blanks may follow the value; the comma operator skips them before the end is
        // tested.
        const bool ok = Valor(Resultado, 0) && (Blancos(), fPos == fTexto.size() || Falla("texto sobrante"));
        // The position is where reading stopped, counted from 1: "[1 2]" reports a missing ']' at
        // 4, the place of the 2.
        if (!ok)
            Error = fError + QStringLiteral(" (posición ") + QString::number(fPos + 1) + QLatin1Char(')');
        return ok;
    }

private:
    // Bounds the recursion, and with it the stack. The outermost value has depth 0, so 65 nested
    // empty lists are read and a 66th is refused.
    static constexpr int kProfundidadMaxima = 64;

    bool Falla(const QString& Texto)
    {
        // The first reason stays, being the closest to the cause.
        if (fError.isEmpty())
            fError = Texto;
        return false;
    }
    void Blancos()
    {
        while (fPos < fTexto.size() && fTexto.at(fPos).isSpace())
            ++fPos;
    }
    // Consumes c if it comes next after blanks. The blanks stay skipped even when the answer is
    // false.
    bool Es(QChar c)
    {
        Blancos();
        if (fPos < fTexto.size() && fTexto.at(fPos) == c) {
            ++fPos;
            return true;
        }
        return false;
    }

    // Chooses by the first character that is not blank. It is not consumed here, so each reader
    // begins by stepping over its own opening sign.
    bool Valor(QVariant& v, int Profundidad)
    {
        if (Profundidad > kProfundidadMaxima)
            return Falla(QStringLiteral("anidamiento excesivo"));
        Blancos();
        if (fPos >= fTexto.size())
            return Falla(QStringLiteral("falta un valor"));
        const QChar c = fTexto.at(fPos);
        if (c == QLatin1Char('{'))
            return Objeto(v, Profundidad);
        if (c == QLatin1Char('['))
            return Lista(v, Profundidad);
        if (c == QLatin1Char('"'))
            return Texto(v);
        return Palabra(v);
    }

    bool Objeto(QVariant& v, int Profundidad)
    {
        ++fPos;
        QVariantMap miembros;
        if (!Es(QLatin1Char('}'))) {
            do {
                Blancos();
                const qsizetype inicio = fPos;
                // Member names are written without quotes: letters, digits and underscores.
                while (fPos < fTexto.size()
                       && (fTexto.at(fPos).isLetterOrNumber() || fTexto.at(fPos) == QLatin1Char('_')))
                    ++fPos;
                const QString clave = fTexto.mid(inicio, fPos - inicio);
                // Also catches a comma before the closing brace, as in "{a:1,}".
                if (clave.isEmpty())
                    return Falla(QStringLiteral("falta el nombre de un miembro"));
                if (!Es(QLatin1Char(':')))
                    return Falla(QStringLiteral("falta ':' tras ") + clave);
                QVariant valor;
                if (!Valor(valor, Profundidad + 1))
                    return false;
                // A repeated name keeps its last value. The map orders members by name, so their
                // order in the text is lost.
                miembros.insert(clave, valor);
            } while (Es(QLatin1Char(',')));
            if (!Es(QLatin1Char('}')))
                return Falla(QStringLiteral("falta '}'"));
        }
        v = miembros;
        return true;
    }

    bool Lista(QVariant& v, int Profundidad)
    {
        ++fPos;
        QVariantList elementos;
        if (!Es(QLatin1Char(']'))) {
            do {
                QVariant valor;
                // After a trailing comma, as in "[1,]", this finds the bracket and fails with it
                // as an invalid value.
                if (!Valor(valor, Profundidad + 1))
                    return false;
                elementos.append(valor);
            } while (Es(QLatin1Char(',')));
            if (!Es(QLatin1Char(']')))
                return Falla(QStringLiteral("falta ']'"));
        }
        v = elementos;
        return true;
    }

    bool Texto(QVariant& v)
    {
        ++fPos;
        QString texto;
        while (fPos < fTexto.size()) {
            const QChar c = fTexto.at(fPos++);
            if (c == QLatin1Char('"')) {
                v = texto;
                return true;
            }
            // A double quote or a backslash behind a backslash is itself;
            // any other backslash is text (a folder name, for one).
            if (c == QLatin1Char('\\') && fPos < fTexto.size()
                && (fTexto.at(fPos) == QLatin1Char('"') || fTexto.at(fPos) == QLatin1Char('\\'))) {
                // So "C:\Temp" keeps its backslash, while a backslash right before the closing
                // quote must be doubled or the text does not end there.
                texto += fTexto.at(fPos);
                ++fPos;
            } else {
                texto += c;
            }
        }
        return Falla(QStringLiteral("texto sin cerrar"));
    }

    bool Palabra(QVariant& v)
    {
        const qsizetype inicio = fPos;
        while (fPos < fTexto.size()
               && (fTexto.at(fPos).isLetterOrNumber() || fTexto.at(fPos) == QLatin1Char('.')
                   || fTexto.at(fPos) == QLatin1Char('-') || fTexto.at(fPos) == QLatin1Char('+')))
            ++fPos;
        const QString palabra = fTexto.mid(inicio, fPos - inicio);
        // Case matters: "True" is tried as a number and fails.
        if (palabra == QLatin1String("true") || palabra == QLatin1String("false")) {
            v = palabra == QLatin1String("true");
            return true;
        }
        bool ok = false;
        const double numero = palabra.toDouble(&ok);
        // When no character fits a word, the offending one is shown instead; Valor has made sure
        // there is one.
        if (!ok)
            return Falla(QStringLiteral("valor no válido: ") + (palabra.isEmpty() ? fTexto.mid(inicio, 1) : palabra));
        v = numero;
        return true;
    }

    // A reference, so the text must outlive the reader.
    const QString& fTexto;
    qsizetype fPos = 0;
    QString fError;
};

} // namespace descripcionExcel

// Error is written only on failure. Resultado may already hold a value when leftover text causes
// the failure, so the answer decides.
bool LeerDescripcionExcel(const QString& Texto, QVariant& Resultado, QString& Error)
{
    descripcionExcel::TLector lector(Texto);
    return lector.Leer(Resultado, Error);
}

QString TextoDescripcionExcel(const QString& Valor)
{
    QString r;
    r.reserve(Valor.size() + 2);
    r += QLatin1Char('"');
    for (const QChar c : Valor) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            r += QLatin1Char('\\');
        r += c;
    }
    r += QLatin1Char('"');
    return r;
}

} // namespace fw::services
