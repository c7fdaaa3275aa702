// The counters' small expression language: arithmetic formulas over the
// counter array and the conditions built on them.
#include "attendance/TMDPresencia.h"

#include "attendance/ValoresPresencia.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Numeros.h"
#include "platform/format/Regional.h"

#include <cmath>
#include <stdexcept>

namespace presenciaContadores {

// An index outside the array reads as 0, so a formula that names a counter the array does not hold
// still gives a number.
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
        // C5 reads element 5 and I5 reads element 205, the range where VerListaContadores puts the
        // incidences. A letter without a readable number after it gives 0 and still counts as an
        // operand that was read.
        Valor = !ok ? 0.0 : Elemento(Array, o.startsWith(u'C') ? indice : 200 + indice);
        return true;
    }
    // Valor is left as the caller set it; ProcesarExpresion relies on this to keep the value it
    // put there beforehand.
    return false;
}

bool Comparar(const QString& Expresion, std::span<const double> Array)
{
    QString operador;
    // The two-character operators are looked for first, because ">=" also contains ">" and "=" and
    // would otherwise be split in the wrong place.
    for (const char* o : {">=", "<=", "<>"})
        if (Expresion.contains(QLatin1String(o))) {
            operador = QLatin1String(o);
            break;
        }
    if (operador.isEmpty())
        for (const char* o : {">", "<", "="})
            if (Expresion.contains(QLatin1String(o)))
                operador = QLatin1String(o);
    // A condition needs an operator: a bare "C5" is false whatever the element holds.
    if (operador.isEmpty())
        return false;
    // The split is at the first occurrence, and each side is a whole formula of its own:
    // "C1+C2>=8" compares the sum with 8.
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

// Works strictly from left to right, with no precedence: "2+3*4" becomes the lines "2+", "3*" and
// "4", and the result goes 2, 5, 20. The signs + - * / are operators wherever they stand, so no
// operand carries a sign of its own.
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
        // An operand that does not read takes the value of the last one that did, or 0 when there
        // has been none.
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
        // A result that overflows is set back to 0, and the rest of the formula goes on from
        // there, just as a division by 0 gives 0 above.
        if (!std::isfinite(resultado))
            resultado = 0;
        // The operator at the end of this line is applied when the next operand comes round.
        // back() must not be called on an empty string, hence the test.
        pendiente = linea.isEmpty() ? QChar() : linea.back();
        if (pendiente != u'+' && pendiente != u'-' && pendiente != u'*' && pendiente != u'/')
            pendiente = QChar();
    }
    return resultado;
}

// Splits at Y before O, so O binds tighter: "C1>0 O C2>0 Y C3>0" holds when C3 is positive and C1
// or C2 is too. Each side goes through the same method again until a single comparison is left for
// Comparar.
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

// ---- The counters of a day ----

namespace presenciaContadores {

// The array element of a counter code; nullptr outside the array.
double* ElementoContador(std::span<double> Array, qsizetype Indice)
{
    // Callers test the pointer before they write, so a counter code beyond the array is skipped
    // without touching memory outside it.
    return Indice >= 0 && Indice < qsizetype(Array.size()) ? &Array[size_t(Indice)] : nullptr;
}

// Whether a counter applies to the schedule: every schedule when its list
// is empty, else the schedules it names (entries compared as text).
bool AplicaAHorario(const QString& HorariosAplicables, int Horario)
{
    // Entries are not trimmed one by one: in "1, 2" the second entry is " 2", which does not match
    // schedule 2.
    return HorariosAplicables.isEmpty() || HorariosAplicables.split(u',').contains(QString::number(Horario));
}

// One row of CONTADOR. TiempoMinimo is a threshold for the calculated counters; the conditional
// ones do not look at it.
struct TContador {
    int Codigo = 0;
    QString Formula, HorariosAplicables;
    double TiempoMinimo = 0;
};

// The order by code matters to the caller: a formula can use the counters of its kind with a lower
// code, while a higher one still holds what the array had before.
QList<TContador> Contadores(fw::db::TDbConnection& c, const char* Tipo)
{
    QList<TContador> r;
    c.ReadRows(QStringLiteral("SELECT Codigo, Formula, HorariosAplicables, TiempoMinimo FROM CONTADOR WHERE Tipo = ? "
                              "ORDER BY Codigo"),
               {QLatin1String(Tipo)}, 4, [&](const QVariant* v) {
                   r.append({v[0].toInt(), v[1].toString().trimmed(), v[2].toString().trimmed(), v[3].toDouble()});
               });
    return r;
}

} // namespace presenciaContadores

// Adds to and overwrites what the array already holds. VerListaContadores clears it and fills in
// the day's totals and incidences first, since the formulas read those elements.
void TMDPresencia::CalculaContadores(int CodigoOperario, const QDate& Fecha, int Horario,
                                     std::span<double> ArrayContadores)
{
    fw::db::TDbConnection* c = ConexionEmpresaActiva();
    if (!c)
        return;
    // With both clocking times at 0 the schedule comes from the calendars alone, and ElegirHorario
    // takes the first one of its grouping if it has one.
    if (Horario == 0)
        Horario = CalculaNumeroHorario(CodigoOperario, Fecha, 0, 0);

    // The time bands of the schedule add their presence and absence hours
    // to the counters of their block.
    struct TFranja {
        QString Desde, Hasta;
        int Bloque = 0;
    };
    QList<TFranja> franjas;
    c->ReadRows(QStringLiteral("SELECT DesdeHora, HastaHora, NumeroBloque FROM FRANJAHO WHERE NumeroHorario = ? "
                               "ORDER BY DesdeHora"),
                {Horario}, 3, [&](const QVariant* v) {
                    franjas.append({v[0].toString().trimmed(), v[1].toString().trimmed(), v[2].toInt()});
                });
    for (const TFranja& f : std::as_const(franjas)) {
        const double presencia = HorasPresencia(f.Desde, f.Hasta, CodigoOperario, Fecha);
        const double ausencia = HorasAusencia(f.Desde, f.Hasta, CodigoOperario, Fecha);
        // A band without a block has no counters to add to.
        if (f.Bloque == 0)
            continue;
        c->ReadRows(QStringLiteral("SELECT ContadorPresencia, ContadorAusencia FROM LBLOQUE WHERE CodigoBloque = ?"),
                    {f.Bloque}, 2, [&](const QVariant* v) {
                        if (double* e = ElementoContador(ArrayContadores, v[0].toInt()))
                            *e += presencia;
                        if (double* e = ElementoContador(ArrayContadores, v[1].toInt()))
                            *e += ausencia;
                    });
    }

    // Calculated counters, then the conditional ones, each kind by code: a
    // formula sees the counters of lower code already computed.
    for (const TContador& k : Contadores(*c, "Calculado")) {
        // The size of the value must exceed the minimum, whatever its sign: with a minimum of
        // 0.25, a result of 0.25 is not stored but -0.5 is. A result that is not stored leaves the
        // element as it was, and later formulas read that.
        const double valor = ProcesarExpresion(k.Formula, ArrayContadores);
        double* e = ElementoContador(ArrayContadores, k.Codigo);
        if (e && std::fabs(valor) > k.TiempoMinimo && AplicaAHorario(k.HorariosAplicables, Horario))
            *e = valor;
    }
    // These run last, so their conditions see the calculated counters in their final state. An
    // unmet condition writes nothing: the element keeps its value and is not set to 0.
    for (const TContador& k : Contadores(*c, "Condicional")) {
        double* e = ElementoContador(ArrayContadores, k.Codigo);
        if (e && AplicaAHorario(k.HorariosAplicables, Horario) && EvaluarExpresion(k.Formula, ArrayContadores))
            *e = 1;
    }
}

QString TMDPresencia::VerListaContadores(int CodigoOperario, const QDate& Fecha, const QString& Opcion,
                                         std::span<double> ArrayContadores)
{
    // Cleared before the connection is tested, so that a caller who gets an empty text back does
    // not find the figures of an earlier day in the array.
    for (size_t i = 0; i < std::min<size_t>(1000, ArrayContadores.size()); ++i)
        ArrayContadores[i] = 0;
    fw::db::TDbConnection* c = ConexionEmpresaActiva();
    if (!c)
        return QString();
    ReleerParametros();
    QString lista;
    if (Opcion.isEmpty()) {
        lista = Parametro("ListaContadores");
        if (lista.isEmpty())
            return QString();
    } else if (Opcion.toUpper() == QLatin1String("TODOS")) {
        QStringList codigos;
        c->ReadRows(QStringLiteral("SELECT Codigo FROM CONTADOR ORDER BY Codigo"), {}, 1,
                    [&](const QVariant* v) { codigos << v[0].toString(); });
        lista = codigos.join(u',');
    }
    // A numeric parameter, or 0 when the table is closed or empty or lacks the field.
    const auto numero = [&](const char* Campo) {
        const fw::dataset::TField* f = Parametros->Active() ? Parametros->FindField(QLatin1String(Campo)) : nullptr;
        return f && !TModuloDatos::EsTablaVacia(Parametros) ? double(f->AsFloat()) : 0.0;
    };
    const THorasDia dia =
        CalculaHorasOperario(CodigoOperario, Fecha, numero("ToleranciaHorarioEntrada"), numero("MultiploHorasExtra"),
                             numero("MultiploHorasActividad"), numero("MultiploHorasIncidencia"));
    for (const QString& texto : dia.ListaIncidencias) {
        const TLineaIncidencia linea = DesencadenaListaIncidencias(texto);
        if (linea.TipoIncidencia != QLatin1String("Ausencia"))
            continue;
        if (double* e = ElementoContador(ArrayContadores, 200 + linea.CodigoIncidencia))
            *e = linea.Horas;
        // Absences are also totalled, the imputable ones in 102 and the others in 103.
        if (double* e = ElementoContador(ArrayContadores, linea.Imputable ? 102 : 103))
            *e += linea.Horas;
    }
    const std::pair<int, double> fijos[] = {
        {100, dia.HorasTurno}, {101, dia.HorasPresencia}, {104, dia.HorasActividad}, {105, dia.HorasExtra}};
    for (const auto& [indice, valor] : fijos)
        if (double* e = ElementoContador(ArrayContadores, indice))
            *e = valor;
    // Must come after the elements above are filled, as formulas may refer to them. A schedule
    // number of 0 makes the method look the schedule up itself.
    CalculaContadores(CodigoOperario, Fecha, dia.NumeroHorario, ArrayContadores);

    // One line per counter of the list, in its order.
    QString r;
    for (const QString& entrada : lista.split(u',')) {
        bool ok = false;
        const int codigo = entrada.trimmed().toInt(&ok);
        // An entry that is not a whole number ends the call with an exception; no partial list is
        // returned.
        if (!ok)
            throw std::invalid_argument(
                (QStringLiteral("'") + entrada + QStringLiteral("' no es un valor entero válido")).toStdString());
        // Stays empty for a code without a row in CONTADOR; the line is still written with the
        // value of its element.
        QString descripcion;
        c->ReadRows(QStringLiteral("SELECT DescripcionAbreviada FROM CONTADOR WHERE Codigo = ?"), {codigo}, 1,
                    [&](const QVariant* v) { descripcion = v[0].toString().trimmed(); });
        QString valor;
        FormatearNumero(2, Elemento(ArrayContadores, codigo), valor);
        r += descripcion + QStringLiteral(": ") + valor + QStringLiteral("\r\n");
    }
    return r;
}
