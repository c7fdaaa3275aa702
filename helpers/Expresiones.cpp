#include "helpers/Expresiones.h"

#include "helpers/Redondeo.h"
#include "helpers/Textos.h"
#include "platform/format/Regional.h"

#include <QStringList>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>

namespace helpersExpresiones {

// Letters (accented ones included), digits and "_" make up a name.
bool EsDeIdentificador(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Every occurrence of Nombre that stands as a whole identifier replaced by
// Valor, left to right, without looking again into what was put in. The
// boundaries are only checked on the sides where the name itself ends in
// an identifier character, so a name such as "%IVA" still works.
QString ReemplazarIdentificador(const QString& Texto, const QString& Nombre, const QString& Valor)
{
    const bool mirarAntes = EsDeIdentificador(Nombre.front());
    const bool mirarDespues = EsDeIdentificador(Nombre.back());
    QString r;
    qsizetype desde = 0;
    while (true) {
        const qsizetype p = Texto.indexOf(Nombre, desde);
        if (p < 0)
            break;
        const qsizetype fin = p + Nombre.size();
        const bool libreAntes = !mirarAntes || p == 0 || !EsDeIdentificador(Texto.at(p - 1));
        const bool libreDespues = !mirarDespues || fin >= Texto.size() || !EsDeIdentificador(Texto.at(fin));
        if (libreAntes && libreDespues) {
            r += QStringView(Texto).mid(desde, p - desde);
            r += Valor;
            desde = fin;
        } else {
            r += QStringView(Texto).mid(desde, p + 1 - desde);
            desde = p + 1;
        }
    }
    r += QStringView(Texto).mid(desde);
    return r;
}

// The value of a resolved group written back into the formula: the
// regional general number text, but always in plain digits. An exponent
// ("1,5E-6") would be cut at its sign by the term splitter and give a wrong
// number.
QString TextoValorGrupo(long double Valor)
{
    const QString general = fw::NumeroGeneralRegional(Valor);
    if (!general.contains(u'E'))
        return general;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14Le", std::fabs(Valor));
    const std::string s(buf);
    const auto e = s.find('e');
    std::string digitos = s.substr(0, 1) + s.substr(2, e - 2);
    const int punto = std::stoi(s.substr(e + 1)) + 1; // digits before the decimal point
    while (digitos.size() > 1 && digitos.back() == '0')
        digitos.pop_back();
    const QString d = QString::fromLatin1(digitos.data(), qsizetype(digitos.size()));
    const QChar sep = fw::AjustesRegionales().SeparadorDecimal;
    QString r;
    if (punto <= 0)
        r = u'0' + QString(sep) + QString(-punto, u'0') + d;
    else if (punto >= d.size())
        r = d + QString(punto - d.size(), u'0');
    else
        r = d.left(punto) + sep + d.mid(punto);
    return Valor < 0 ? u'-' + r : r;
}

// The number of a factor; a text that does not read counts as 1.
long double NumeroFactor(QStringView Texto)
{
    long double v = 0;
    return fw::LeerNumeroRegional(Texto.toString(), v) ? v : 1.0L;
}

// One term without its sign: factors separated by "*", "/" and "#", each
// operator starting the factor that follows it.
long double ValorTermino(QStringView Termino)
{
    if (Termino.isEmpty())
        return 0;
    long double q = 0;
    qsizetype inicio = 0;
    bool primero = true;
    while (inicio <= Termino.size()) {
        qsizetype fin = inicio + (primero ? 0 : 1);
        while (fin < Termino.size() && Termino.at(fin) != u'*' && Termino.at(fin) != u'/' && Termino.at(fin) != u'#')
            ++fin;
        const QStringView factor = Termino.mid(inicio, fin - inicio);
        if (primero) {
            q = NumeroFactor(factor);
        } else {
            const long double n = NumeroFactor(factor.mid(1));
            switch (factor.at(0).unicode()) {
            case u'*':
                q = q * n;
                break;
            case u'/':
                q = q / n;
                if (!std::isfinite(q))
                    q = 0;
                break;
            default:
                q = RedondearMultiplo(q, n);
                break;
            }
        }
        primero = false;
        if (fin >= Termino.size())
            break;
        inicio = fin;
    }
    return q;
}


// The formula with its named values put in (see EvaluarExpresion).
QString ConValores(const QString& Expresion, const QString& Variables)
{
    QString e = Expresion;
    if (Variables.isEmpty())
        return e;
    for (const QString& linea : LineasTexto(Variables)) {
        const qsizetype igual = linea.indexOf(u'=');
        const QString nombre = igual < 0 ? linea : linea.left(igual);
        if (nombre.isEmpty())
            continue;
        QString valor;
        if (igual >= 0)
            ExtraerToken(1, linea, QStringLiteral("="), valor);
        if (valor.startsWith(u'-') || valor.startsWith(u'+'))
            valor = u'(' + valor + u')';
        e = ReemplazarIdentificador(e, nombre, valor);
    }
    return e;
}

// A reader of a formula without blanks: expression = term {sign term};
// term = factor {operator factor}; factor = [sign] (number | "(" expression ")").
class TLectorExpresion {
public:
    explicit TLectorExpresion(QString Texto) : t_(std::move(Texto)) { }
    bool Leer() { return Expresion() && p_ == t_.size(); }

private:
    bool Hay(std::initializer_list<char16_t> Caracteres) const
    {
        if (p_ >= t_.size())
            return false;
        for (char16_t c : Caracteres)
            if (t_.at(p_) == QChar(c))
                return true;
        return false;
    }
    bool Expresion()
    {
        if (!Termino())
            return false;
        while (Hay({u'+', u'-'})) {
            ++p_;
            if (!Termino())
                return false;
        }
        return true;
    }
    bool Termino()
    {
        if (!Factor())
            return false;
        while (Hay({u'*', u'/', u'#', u'x', u':'})) {
            ++p_;
            if (!Factor())
                return false;
        }
        return true;
    }
    bool Factor()
    {
        while (Hay({u'+', u'-'}))
            ++p_;
        if (Hay({u'('})) {
            ++p_;
            if (!Expresion() || !Hay({u')'}))
                return false;
            ++p_;
            return true;
        }
        const qsizetype inicio = p_;
        bool separador = false;
        while (p_ < t_.size() && (t_.at(p_).isDigit() || ((t_.at(p_) == u'.' || t_.at(p_) == u',') && !separador))) {
            if (!t_.at(p_).isDigit())
                separador = true;
            ++p_;
        }
        // At least one digit.
        return p_ - inicio > (separador ? 1 : 0);
    }
    QString t_;
    qsizetype p_ = 0;
};

} // namespace helpersExpresiones

double EvaluarTerminos(const QString& Expresion)
{
    using namespace helpersExpresiones;
    const QChar sep = fw::AjustesRegionales().SeparadorDecimal;
    QString t;
    t.reserve(Expresion.size() + 1);
    for (QChar c : Expresion) {
        if (c.isSpace())
            continue;
        if (c == u'.' || c == u',')
            c = sep;
        else if (c == u'x')
            c = u'*';
        else if (c == u':')
            c = u'/';
        t += c;
    }
    if (!t.startsWith(u'-') && !t.startsWith(u'+'))
        t.prepend(u'+');

    // Terms: each starts at a sign, unless the sign follows "*", "/" or "#"
    // and so belongs to a factor.
    long double r = 0;
    qsizetype inicio = 0;
    while (inicio < t.size()) {
        qsizetype fin = inicio + 1;
        while (fin < t.size()) {
            const QChar c = t.at(fin);
            const QChar previo = t.at(fin - 1);
            if ((c == u'+' || c == u'-') && previo != u'*' && previo != u'/' && previo != u'#')
                break;
            ++fin;
        }
        const bool negativo = t.at(inicio) == u'-';
        const long double q = ValorTermino(QStringView(t).mid(inicio + 1, fin - inicio - 1));
        r = negativo ? r - q : r + q;
        inicio = fin;
    }
    return std::isfinite(r) ? static_cast<double>(r) : 0.0;
}

double EvaluarExpresion(const QString& Expresion, const QString& Variables)
{
    using namespace helpersExpresiones;
    QString e = ConValores(Expresion, Variables);

    // One pair of parentheses per turn: the first ")" and the last "("
    // before it enclose a group without parentheses of its own.
    while (e.contains(u'(')) {
        const qsizetype cierre = e.indexOf(u')');
        const qsizetype apertura = cierre < 0 ? -1 : e.lastIndexOf(u'(', cierre);
        if (apertura < 0)
            return 0;
        const double valor = EvaluarTerminos(e.mid(apertura + 1, cierre - apertura - 1));
        e = e.left(apertura) + TextoValorGrupo(valor) + e.mid(cierre + 1);
        // A negative value after a minus sign: the two signs make a plus.
        e.replace(QStringLiteral("--"), QStringLiteral("+"));
    }
    return EvaluarTerminos(e);
}

bool ExpresionLegible(const QString& Expresion, const QString& Variables)
{
    using namespace helpersExpresiones;
    QString e;
    for (QChar c : ConValores(Expresion, Variables))
        if (!c.isSpace())
            e += c;
    return TLectorExpresion(e).Leer();
}

QString TextoValorExpresion(double Valor)
{
    if (!std::isfinite(Valor))
        return QStringLiteral("0");
    QString t = QString::number(Valor, 'f', 10);
    if (t.contains(u'.')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
    }
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}
