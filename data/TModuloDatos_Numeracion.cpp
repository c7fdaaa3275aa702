// Saving a new record whose number another user may take meanwhile, and
// the WHERE and SELECT clauses of a table's from-to selections.
#include "data/TModuloDatos.h"

#include "data/FalloSentencia.h"
#include "data/SeparadoresClave.h"
#include "data/TModuloDatos_Interno.h"
#include "data/ViolacionClave.h"
#include "data/TZRBTable_Interno.h"
#include "helpers/Mensajes.h"
#include "helpers/RangosSQL.h"
#include "helpers/Textos.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbError.h"

#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QStringList>
#include <QTableWidget>
#include <QTableWidgetItem>
#include <QVariant>
#include <exception>
#include <memory>
#include <stdexcept>

using fw::dataset::TDataSet;
using fw::dataset::TField;

namespace moduloDatosNumeracion {

// Where a table keeps the note of its new row's proposed number: the field
// and the number as the row proposed it.
const char* const kCampoNumeracion = "fwCampoNumeracion";
const char* const kNumeroPropuesto = "fwNumeroPropuesto";

// The values of the record being inserted, kept to be written again on a
// fresh insert after a refused post. They are kept as values, not as
// texts, so that nothing is lost on the way (decimals, dates, nulls).
using TRegistroCopiado = QList<QPair<QString, QVariant>>;

TRegistroCopiado CopiarRegistro(const TDataSet& Tabla)
{
    TRegistroCopiado copia;
    for (const TField* campo : Tabla.Fields())
        if (campo->FieldKind() == fw::dataset::TFieldKind::Data)
            copia.append({campo->FieldName(), campo->Value()});
    return copia;
}

// Only the fields whose value differs are written: the new record's own
// values (the master's key of a detail) stay, and no field's change
// handler runs for nothing. A field that refuses the value keeps its own.
void PegarRegistro(TDataSet& Tabla, const TRegistroCopiado& Copia)
{
    for (const auto& [nombre, valor] : Copia) {
        TField* campo = Tabla.FindField(nombre);
        if (!campo || campo->ReadOnly)
            continue;
        const QVariant actual = campo->Value();
        if (actual.isNull() == valor.isNull() && (valor.isNull() || actual == valor))
            continue;
        try {
            if (valor.isNull())
                campo->Clear();
            else
                campo->SetValue(valor);
        } catch (const std::exception&) {
            fw::dataset::FalloTolerado("a field that refuses the value keeps its own");
        }
    }
}

// Marks the program's transaction as failed when one is in course: the
// record stayed unposted, so the caller's work must not commit half done.
// (The table itself marks nothing: a number taken by another user is no
// failure of the caller's work once the next number is saved.)
void MarcarTransaccion()
{
    fw::moduloDatos::MarcarTransaccionFallida(nullptr);
}

// The greatest number of the field now stored among the rows that share the
// record's other key fields (the lines of one document), read afresh: the
// others who save at the same moment jump there, so the record goes there
// too instead of climbing one by one behind them. False when it cannot be
// read (a dataset that is no keyed table, a failed statement).
bool MaximoNumeroActual(TDataSet& Tabla, const QString& Campo, qlonglong& Maximo, qlonglong Desde = 0,
                        qlonglong Hasta = 0)
{
    auto* tabla = qobject_cast<TZRBTable*>(&Tabla);
    if (!tabla)
        return false;
    try {
        fw::db::TDbConnection& c = TZRBTableInterno::Conexion(*tabla);
        QString logica, nombre;
        TZRBTableInterno::PartesNombre(*tabla, c, logica, nombre);
        const QStringList clave = c.Dialect().PrimaryKey(c, logica, nombre);
        QString where;
        QVariantList valores;
        if (clave.contains(Campo, Qt::CaseInsensitive))
            for (const QString& k : clave) {
                if (k.compare(Campo, Qt::CaseInsensitive) == 0)
                    continue;
                const TField* f = Tabla.FindField(k);
                if (!f)
                    return false;
                where += (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + k
                         + QStringLiteral(" = ?");
                valores << f->Value();
            }
        if (Hasta > 0) {
            where += (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + Campo
                     + QStringLiteral(" BETWEEN ? AND ?");
            valores << Desde << Hasta;
        }
        fw::db::TDbError error;
        const QVariant v = c.Scalar(QStringLiteral("SELECT MAX(") + Campo + QStringLiteral(") FROM ")
                                        + TZRBTableInterno::NombreSQL(*tabla) + where,
                                    valores, &error);
        if (error.Class != fw::db::TDbErrorClass::None)
            return false;
        Maximo = v.isNull() ? 0 : v.toLongLong();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

QStringList LineasTexto(const QString& Texto)
{
    static const QRegularExpression saltos(QStringLiteral("\r?\n"));
    return Texto.split(saltos);
}

// The SQL form of one bound of a field of Tipo, written by the same routine
// that writes whole ranges: the equality it gives for equal bounds holds
// the literal, "(X = literal)", or "((X = literal) OR (X IS NULL))" for a
// bound that also takes in the rows without a value.
QString LiteralLimite(const QString& Valor, const QString& Tipo)
{
    QString condicion;
    CondicionRango(QStringLiteral("X"), Valor, Valor, Tipo, condicion);
    static const QString conNulos = QStringLiteral(") OR (X IS NULL))");
    if (condicion.startsWith(QLatin1String("((X = ")) && condicion.endsWith(conNulos))
        return condicion.mid(6, condicion.size() - 6 - conNulos.size());
    return condicion.mid(5, condicion.size() - 6);
}

// The condition of one field between its bounds; empty without bounds.
QString CondicionCampo(const QString& Campo, const QString& Tipo, const QString& Desde, const QString& Hasta)
{
    // The catalog names small integers as the listings' range routine
    // does not; memos compare as texts in their own collation.
    const QString tipo = Tipo == QLatin1String("ftSmallInt") ? QStringLiteral("ftSmallint") : Tipo;
    if (!Desde.isEmpty() && !Hasta.isEmpty()) {
        QString condicion;
        CondicionRango(Campo, Desde, Hasta, tipo, condicion);
        return condicion;
    }
    if (!Desde.isEmpty())
        return Campo + QStringLiteral(" >= ") + LiteralLimite(Desde, tipo);
    if (!Hasta.isEmpty())
        return Campo + QStringLiteral(" <= ") + LiteralLimite(Hasta, tipo);
    return QString();
}

} // namespace moduloDatosNumeracion

// ---- Safe numbering ----

void TModuloDatos::GrabarRegistroSeguro(TDataSet* Tabla, TField* Campo)
{
    GrabarRegistroNumerado(Tabla, Campo, false);
}

void TModuloDatos::GrabarRegistroSeguro(TDataSet* Tabla, TField* Campo, qlonglong Desde, qlonglong Hasta)
{
    GrabarRegistroNumerado(Tabla, Campo, false, Desde, Hasta);
}

void TModuloDatos::GrabarRegistroSeguroForm(TDataSet* Tabla, TField* Campo)
{
    GrabarRegistroNumerado(Tabla, Campo, true);
}

void TModuloDatos::AnotarNumeroPropuesto(TDataSet* Tabla, const QString& Campo)
{
    if (!Tabla)
        return;
    const TField* campo = Campo.isEmpty() ? nullptr : Tabla->FindField(Campo);
    Tabla->setProperty(moduloDatosNumeracion::kCampoNumeracion, campo ? campo->FieldName() : QString());
    Tabla->setProperty(moduloDatosNumeracion::kNumeroPropuesto, campo ? campo->AsString() : QString());
}

void TModuloDatos::GrabarRegistroPendiente(TDataSet* Tabla)
{
    if (!Tabla || !Tabla->Active())
        return;
    const fw::dataset::TDataSetState estado = Tabla->State();
    if (estado != fw::dataset::TDataSetState::dsInsert && estado != fw::dataset::TDataSetState::dsEdit)
        return;
    if (estado == fw::dataset::TDataSetState::dsInsert) {
        // The text still in a control belongs to the row before its number
        // is compared.
        Tabla->UpdateRecord();
        const QString propuesto = Tabla->property(moduloDatosNumeracion::kNumeroPropuesto).toString();
        const QString nombre = Tabla->property(moduloDatosNumeracion::kCampoNumeracion).toString();
        TField* campo = nombre.isEmpty() ? nullptr : Tabla->FindField(nombre);
        if (campo && !propuesto.isEmpty() && campo->AsString() == propuesto) {
            GrabarRegistroSeguroForm(Tabla, campo);
            return;
        }
    }
    Tabla->Post();
}

void TModuloDatos::GrabarRegistroNumerado(TDataSet* Tabla, TField* Campo, bool Propagar, qlonglong Desde,
                                          qlonglong Hasta)
{
    if (!Tabla || !Campo)
        return;
    const QString nombreCampo = Campo->FieldName();
    const int primero = Campo->AsInteger();
    int n = primero;
    const moduloDatosNumeracion::TRegistroCopiado copia = moduloDatosNumeracion::CopiarRegistro(*Tabla);
    bool renumerado = false;

    for (int intento = 1;; ++intento) {
        if (Hasta > 0 && (n > Hasta || n < Desde)) {
            // A series that has used its last number takes no more: a
            // number of another series would be stored in its place.
            if (Propagar)
                throw std::runtime_error("No quedan números libres en la serie");
            QString palabras;
            SepararPalabras(nombreCampo, palabras);
            moduloDatosNumeracion::MarcarTransaccion();
            MensajeAviso(QStringLiteral("No ha sido posible grabar el registro: el ") + palabras + QStringLiteral(" ")
                         + QString::number(n) + QStringLiteral(" queda fuera de su serie (") + QString::number(Desde)
                         + QStringLiteral(" a ") + QString::number(Hasta) + QStringLiteral(")."));
            return;
        }
        std::exception_ptr error;
        try {
            moduloDatosNumeracion::PegarRegistro(*Tabla, copia);
            Tabla->FieldByName(nombreCampo)->SetValue(n);
            Tabla->Post();
        } catch (...) {
            error = std::current_exception();
        }
        if (!error)
            break;
        if (!fw::moduloDatos::EsViolacionClave(error)) {
            // Not a number taken by another user: a form tells it as any
            // failed post; otherwise the caller's transaction must not
            // commit half of the work, and the record stays unposted.
            if (Propagar)
                std::rethrow_exception(error);
            moduloDatosNumeracion::MarcarTransaccion();
            return;
        }
        if (intento >= IntentosNumeracion) {
            // A duplicate that no number cures (another unique key of the
            // table, say) would otherwise be retried without end.
            if (Propagar)
                std::rethrow_exception(error);
            QString palabras;
            SepararPalabras(nombreCampo, palabras);
            moduloDatosNumeracion::MarcarTransaccion();
            MensajeAviso(QStringLiteral("No ha sido posible grabar el registro: tras ")
                         + QString::number(IntentosNumeracion) + QStringLiteral(" intentos, del número ")
                         + QString::number(primero) + QStringLiteral(" al ") + QString::number(n)
                         + QStringLiteral(", el ") + palabras + QStringLiteral(" sigue dando un registro duplicado."));
            return;
        }
        try {
            Tabla->Cancel();
            Tabla->Append();
        } catch (...) {
            if (Propagar)
                throw;
            moduloDatosNumeracion::MarcarTransaccion();
            return;
        }
        // The number after the greatest one stored now; never below the
        // next of the one refused, so that a duplicate of another key still
        // moves on and ends at the bound.
        qlonglong maximo = 0;
        n = moduloDatosNumeracion::MaximoNumeroActual(*Tabla, nombreCampo, maximo, Desde, Hasta) && maximo + 1 > n + 1
                ? static_cast<int>(maximo + 1)
                : n + 1;
        renumerado = true;
    }

    if (renumerado) {
        QString palabras;
        SepararPalabras(nombreCampo, palabras);
        MensajeInformacion(QStringLiteral("El ") + palabras + QStringLiteral(" ha sido reasignado con el número ")
                           + Tabla->FieldByName(nombreCampo)->AsString());
    }
}

// ---- Selection clauses ----

QString TModuloDatos::GetClausulaWHERETabla(const QString& NombreTabla, QString& ValoresDesdeHasta,
                                            const QString& InstruccionesCampos, const QString& Opciones)
{
    const bool formatoINI = fw::moduloDatos::OpcionDada(Opciones, QStringLiteral("FormatoINI"));
    const bool sinInterfaz = fw::moduloDatos::OpcionDada(Opciones, QStringLiteral("SinInterfaz"));
    const bool cualificados = fw::moduloDatos::OpcionDada(Opciones, QStringLiteral("CamposCualificados"));

    QString tabla = NombreTabla.trimmed();
    QString alias;
    const int as = tabla.indexOf(QStringLiteral(" AS "), 0, Qt::CaseInsensitive);
    if (as >= 0) {
        alias = tabla.mid(as + 4).trimmed();
        tabla = tabla.left(as).trimmed();
    }
    // Table and alias are written into the clause: they must be names.
    if (!fw::moduloDatos::EsNombreTablaValido(tabla)
        || (!alias.isEmpty() && !fw::moduloDatos::EsNombreCampoValido(alias)))
        return QString();

    // The field definitions: name, type and length of each field.
    const QString lista = NombreCamposTabla(tabla, QStringLiteral("CfgExtendida"));
    if (EsFalloSentenciaSQL(lista))
        return QString(); // an error text is never taken for field names
    QStringList entradas = lista.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& linea : moduloDatosNumeracion::LineasTexto(InstruccionesCampos)) {
        const int igual = linea.indexOf(QLatin1Char('='));
        if (igual <= 0)
            continue;
        const QString nombre = linea.left(igual).trimmed();
        for (QString& entrada : entradas)
            if (entrada.section(QLatin1Char(','), 0, 0).compare(nombre, Qt::CaseInsensitive) == 0)
                entrada += QLatin1Char(',') + linea.mid(igual + 1);
    }
    const QString definicion = entradas.join(QLatin1Char(';')) + QLatin1Char(';');

    // The bounds as one "desde|hasta" line per field, in field order.
    QStringList lineas;
    if (formatoINI) {
        const QStringList dadas = moduloDatosNumeracion::LineasTexto(ValoresDesdeHasta);
        for (const QString& entrada : entradas) {
            const QString nombre = entrada.section(QLatin1Char(','), 0, 0);
            QString valor;
            for (const QString& dada : dadas) {
                const int igual = dada.indexOf(QLatin1Char('='));
                if (igual > 0 && dada.left(igual).trimmed().compare(nombre, Qt::CaseInsensitive) == 0) {
                    valor = dada.mid(igual + 1);
                    break;
                }
            }
            lineas << valor;
        }
    } else if (ValoresDesdeHasta.isEmpty()) {
        for (qsizetype i = 0; i < entradas.size(); ++i)
            lineas << QString();
    } else {
        lineas = moduloDatosNumeracion::LineasTexto(ValoresDesdeHasta);
    }

    QString respuesta;
    if (sinInterfaz) {
        respuesta = lineas.join(QStringLiteral("\r\n"));
    } else {
        respuesta = PuertaPantallas().SeleccionDesdeHasta(QStringLiteral("Titulo=Preselección de Datos (") + tabla
                                                              + QStringLiteral(")\r\nDefinicionCampos=") + definicion
                                                              + QStringLiteral("\r\n"),
                                                          lineas.join(QStringLiteral("\r\n")));
    }

    QString resultado;
    QStringList respuestas = moduloDatosNumeracion::LineasTexto(respuesta);
    if (respuesta.startsWith(QLatin1String("Cancelar"))) {
        respuestas.removeFirst();
        resultado = QStringLiteral("Cancelar");
        // A dialog that hands back no values leaves the caller's as they were.
        if (respuestas.join(QString()).trimmed().isEmpty())
            return resultado;
    } else {
        const QString prefijo = alias.isEmpty() ? tabla : alias;
        QStringList condiciones;
        for (qsizetype i = 0; i < respuestas.size() && i < entradas.size(); ++i) {
            const QString& linea = respuestas[i];
            QString desde, hasta;
            fw::separadoresClave::PartirDesdeHasta(linea, desde, hasta);
            QString campo = entradas[i].section(QLatin1Char(','), 0, 0);
            if (cualificados)
                campo = prefijo + QLatin1Char('.') + campo;
            const QString condicion =
                moduloDatosNumeracion::CondicionCampo(campo, entradas[i].section(QLatin1Char(','), 1, 1), desde, hasta);
            if (!condicion.isEmpty())
                condiciones << condicion;
        }
        if (!condiciones.isEmpty())
            resultado = QStringLiteral("WHERE ") + condiciones.join(QStringLiteral(" AND "));
    }

    // The caller keeps the answer for the next selection.
    if (formatoINI) {
        QStringList valores;
        for (qsizetype i = 0; i < respuestas.size() && i < entradas.size(); ++i)
            if (!respuestas[i].isEmpty() && respuestas[i] != QLatin1String("|"))
                valores << entradas[i].section(QLatin1Char(','), 0, 0) + QLatin1Char('=') + respuestas[i];
        ValoresDesdeHasta = valores.join(QStringLiteral("\r\n"));
    } else {
        ValoresDesdeHasta = respuestas.join(QStringLiteral("\r\n"));
    }
    if (ValoresDesdeHasta.trimmed().isEmpty())
        ValoresDesdeHasta.clear();
    return resultado;
}

QString TModuloDatos::GetClausulaSELECTTabla(const QString& NombreTabla, const QString& Opciones)
{
    const QString lista = NombreCamposTabla(NombreTabla, Opciones);
    if (EsFalloSentenciaSQL(lista))
        return QString();
    QStringList campos;
    for (QString campo : lista.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        campo.remove(QLatin1Char(' '));
        if (!campo.isEmpty())
            campos << campo;
    }
    return campos.join(QLatin1Char(','));
}

void TModuloDatos::VaciarStringGrid(QTableWidget* StringGrid)
{
    if (!StringGrid)
        return;
    for (int fila = 0; fila < StringGrid->rowCount(); ++fila)
        for (int columna = 0; columna < StringGrid->columnCount(); ++columna)
            if (QTableWidgetItem* celda = StringGrid->item(fila, columna))
                celda->setText(QString());
}

namespace fw::moduloDatos {

bool EsViolacionClave(const std::exception_ptr& Error)
{
    try {
        std::rethrow_exception(Error);
    } catch (const fw::db::TDbException& e) {
        return e.Error.Class == fw::db::TDbErrorClass::KeyViolation;
    } catch (...) {
        return false;
    }
}

} // namespace fw::moduloDatos
