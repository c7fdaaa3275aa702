// The counters' small expression language: arithmetic formulas over the
// counter array and the conditions built on them.
#include "attendance/TMDPresencia.h"

#include "platform/format/Regional.h"

#include <cmath>

namespace presenciaContadores {

double Elemento(std::span<const double> Array, qsizetype Indice)
{
    return Indice >= 0 && Indice < qsizetype(Array.size()) ? Array[size_t(Indice)] : 0.0;
}

// The value of one operand; false when it does not read at all (neither a
// number nor a C or I element).
bool ValorOperando(const QString& Operando, std::span<const double> Array, double& Valor)
{
    long double n = 0;
    if (fw::LeerNumeroRegional(Operando, n)) {
        Valor = double(n);
        return true;
    }
    const QString o = Operando.trimmed();
    if (o.startsWith(u'C') || o.startsWith(u'I')) {
        bool ok = false;
        const int indice = o.mid(1).trimmed().toInt(&ok);
        Valor = !ok ? 0.0 : Elemento(Array, o.startsWith(u'C') ? indice : 200 + indice);
        return true;
    }
    return false;
}

bool Comparar(const QString& Expresion, std::span<const double> Array)
{
    QString operador;
    for (const char* o : {">=", "<=", "<>"})
        if (Expresion.contains(QLatin1String(o))) {
            operador = QLatin1String(o);
            break;
        }
    if (operador.isEmpty())
        for (const char* o : {">", "<", "="})
            if (Expresion.contains(QLatin1String(o)))
                operador = QLatin1String(o);
    if (operador.isEmpty())
        return false;
    const qsizetype p = Expresion.indexOf(operador);
    const double izquierda = TMDPresencia::ProcesarExpresion(Expresion.left(p), Array);
    const double derecha = TMDPresencia::ProcesarExpresion(Expresion.mid(p + operador.size()), Array);
    if (operador == QLatin1String("="))
        return izquierda == derecha;
    if (operador == QLatin1String(">"))
        return izquierda > derecha;
    if (operador == QLatin1String("<"))
        return izquierda < derecha;
    if (operador == QLatin1String("<="))
        return izquierda <= derecha;
    if (operador == QLatin1String(">="))
        return izquierda >= derecha;
    return izquierda != derecha;
}

} // namespace presenciaContadores

using namespace presenciaContadores;

double TMDPresencia::ProcesarExpresion(const QString& Expresion, std::span<const double> ArrayContadores)
{
    // Each line: an operand and the operator that joins it to the next.
    QString texto = Expresion;
    texto.replace(u'x', u'*');
    for (QChar o : {u'+', u'-', u'*', u'/'})
        texto.replace(o, QString(o) + u'\n');
    double resultado = 0;
    double anterior = 0;
    QChar pendiente;
    for (const QString& linea : texto.split(u'\n')) {
        QString operando = linea;
        for (QChar o : {u'+', u'-', u'*', u'/'})
            operando.remove(o);
        double valor = anterior;
        if (ValorOperando(operando, ArrayContadores, valor))
            anterior = valor;
        if (pendiente.isNull())
            resultado = valor;
        else if (pendiente == u'+')
            resultado += valor;
        else if (pendiente == u'-')
            resultado -= valor;
        else if (pendiente == u'*')
            resultado *= valor;
        else if (pendiente == u'/')
            resultado = valor == 0 ? 0 : resultado / valor;
        if (!std::isfinite(resultado))
            resultado = 0;
        pendiente = linea.isEmpty() ? QChar() : linea.back();
        if (pendiente != u'+' && pendiente != u'-' && pendiente != u'*' && pendiente != u'/')
            pendiente = QChar();
    }
    return resultado;
}

bool TMDPresencia::EvaluarExpresion(const QString& Expresion, std::span<const double> ArrayContadores)
{
    QString texto = Expresion;
    texto.replace(QLatin1String("AND"), QLatin1String("Y"));
    texto.replace(QLatin1String("OR"), QLatin1String("O"));
    if (texto.contains(u'Y')) {
        const QStringList partes = texto.split(u'Y');
        return EvaluarExpresion(partes.value(0).trimmed(), ArrayContadores)
               && EvaluarExpresion(partes.value(1).trimmed(), ArrayContadores);
    }
    if (texto.contains(u'O')) {
        const QStringList partes = texto.split(u'O');
        return EvaluarExpresion(partes.value(0).trimmed(), ArrayContadores)
               || EvaluarExpresion(partes.value(1).trimmed(), ArrayContadores);
    }
    return Comparar(texto, ArrayContadores);
}
