// The keyed table's editing: the rows it writes, names and re-reads by the
// primary key, every value bound.
//
// An edit writes only the fields the user changed, and only while they still
// hold what the user read: another user's change to other fields of the row
// is kept, and a change of the same field by another user is a conflict that
// the user is told about, with the edit left open.
#include "data/TZRBTable_Interno.h"

#include "data/RegistroAccesos.h"

#include "helpers/Mensajes.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/ValoresLeidos.h"
#include "platform/widgets/ManejoExcepciones.h"

#include <cmath>
#include <limits>

using fw::dataset::TFila;
using fw::db::TColumnKind;

namespace zrbTableEdicion {

const QString kModificadoPorOtro = QStringLiteral(
    "¡El registro ha sido modificado por otro usuario! Debe cancelar la edición, salir e intentarlo de nuevo.");

// Empty fields get neutral values before they are written: texts the empty
// text, numbers 0. Empty dates stay null (the empty date is null in the
// database).
QVariant ValorNeutro(const QVariant& V, TColumnKind Tipo)
{
    return fw::db::ValorNeutroEscritura(V, Tipo);
}

bool EsNuloEdicion(const QVariant& V)
{
    return !V.isValid() || V.isNull();
}

// Whether the server still holds what the user read.
bool MismoValorEdicion(const QVariant& A, const QVariant& B, TColumnKind Tipo)
{
    if (EsNuloEdicion(A) || EsNuloEdicion(B))
        return EsNuloEdicion(A) && EsNuloEdicion(B);
    switch (Tipo) {
    case TColumnKind::Text:
    case TColumnKind::Memo:
        return A.toString().compare(B.toString(), Qt::CaseInsensitive) == 0;
    case TColumnKind::Float:
    case TColumnKind::Decimal:
        return std::fabs(A.toDouble() - B.toDouble()) <= 1e-9 * std::max(1.0, std::fabs(A.toDouble()));
    case TColumnKind::DateTime:
    case TColumnKind::Time:
        return A.toDateTime() == B.toDateTime() && A.toTime() == B.toTime();
    default:
        return A == B || A.toString() == B.toString();
    }
}

[[noreturn]] void Conflicto()
{
    MensajeAviso(kModificadoPorOtro);
    fw::dataset::Abort();
}

} // namespace zrbTableEdicion

using namespace zrbTableEdicion;

bool TZRBTable::CanModify() const
{
    return !fReadOnly;
}

void TZRBTable::Loaded()
{
    TZRBTableInterno::InstalarGanchos(*this);
}

void TZRBTable::TerminarEdicionAlMover()
{
    if (State() == fw::dataset::TDataSetState::dsInsert)
        Cancel();
    else
        CheckBrowseMode();
}

void TZRBTable::InternalInsert(bool)
{
    TZRBTableInterno::InstalarGanchos(*this);
}

namespace zrbTableEdicion {

// "c1 = ? AND c2 = ?" over the columns Cols with the values of Fila (a null
// value: "c IS NULL").
QString CondicionColumnas(const QList<fw::db::TColumnInfo>& Columnas, const QVector<int>& Cols, const TFila& Fila,
                          QVariantList& Valores)
{
    QStringList partes;
    for (int c : Cols) {
        const QVariant v = Fila.value(c);
        if (EsNuloEdicion(v)) {
            partes << Columnas.at(c).Name + QStringLiteral(" IS NULL");
        } else {
            partes << Columnas.at(c).Name + QStringLiteral(" = ?");
            Valores << v;
        }
    }
    return partes.join(QStringLiteral(" AND "));
}

void Ejecutar(TZRBTable& T, fw::db::TDbConnection& C, const TSentenciaTabla& S, int* Filas = nullptr)
{
    TZRBTableInterno::Traza(T, S);
    const fw::db::TDbResult r = C.Exec(S.Sql, S.Valores);
    if (!r.Ok())
        throw fw::db::TDbException(r.Error);
    if (Filas)
        *Filas = r.RowsAffected;
}

} // namespace zrbTableEdicion

QVector<int> TZRBTableInterno::ColumnasIdentidad(const TZRBTable& T)
{
    // The primary key names the row; a table without one is named by all
    // its columns.
    if (!T.d->ColumnaClavePrimaria.isEmpty() && !T.d->ColumnaClavePrimaria.contains(-1))
        return T.d->ColumnaClavePrimaria;
    QVector<int> todas;
    for (int i = 0; i < T.d->Columnas.size(); ++i)
        todas << i;
    return todas;
}

// The row as the server has it now, named by the identity of Fila.
std::optional<TFila> TZRBTableInterno::LeerFila(TZRBTable& T, const TFila& Fila)
{
    TSentenciaTabla s;
    s.Sql = QStringLiteral("SELECT ") + ListaSeleccion(T) + QStringLiteral(" FROM ") + NombreSQL(T)
            + QStringLiteral(" WHERE ") + CondicionColumnas(T.d->Columnas, ColumnasIdentidad(T), Fila, s.Valores)
            + Conexion(T).Dialect().LimitClause(1);
    const fw::dataset::TAlmacenFilas filas = Leer(T, s);
    if (filas.isEmpty())
        return std::nullopt;
    return filas.Fila(0);
}

namespace zrbTableEdicion {

// The fields a post writes, as the access history keeps them: Name=Value
// lines of the fields given a value (a new row) or changed (an edit).
QString DatosRegistroAccesos(TZRBTable& T, const fw::dataset::TDatosPost& Datos,
                             const QList<fw::db::TColumnInfo>& Columnas)
{
    QStringList lineas;
    for (int i = 0; i < Columnas.size(); ++i) {
        const bool escrito = Datos.Insertando ? !EsNuloEdicion(Datos.Valores.value(i)) : Datos.Modificados.value(i);
        if (!escrito)
            continue;
        const fw::dataset::TField* campo = T.FindField(Columnas.at(i).Name);
        lineas << Columnas.at(i).Name + QLatin1Char('=')
                      + (campo ? campo->AsString() : Datos.Valores.value(i).toString());
    }
    return lineas.join(QStringLiteral("\r\n"));
}

} // namespace zrbTableEdicion

void TZRBTable::InternalPost(const fw::dataset::TDatosPost& Datos)
{
    if (!RegistroAccesosActivoTabla(*this)) {
        TZRBTableInterno::EscribirPost(*this, Datos);
        return;
    }
    const QString datos = DatosRegistroAccesos(*this, Datos, d->Columnas);
    // An edit that changes nothing writes nothing, and tells of nothing.
    if (!Datos.Insertando && datos.isEmpty())
        return;
    EscribirConRegistroAccesos(*this, TZRBTableInterno::Conexion(*this),
                               Datos.Insertando ? AccionAltaRegistroAccesos() : AccionModificacionRegistroAccesos(),
                               datos, [&] { TZRBTableInterno::EscribirPost(*this, Datos); });
}

void TZRBTableInterno::EscribirPost(TZRBTable& T, const fw::dataset::TDatosPost& Datos)
{
    auto& d = T.d;
    fw::db::TDbConnection& c = TZRBTableInterno::Conexion(T);
    const QList<fw::db::TColumnInfo>& columnas = d->Columnas;
    const QString tabla = TZRBTableInterno::NombreSQL(T);
    TFila valores = Datos.Valores;
    valores.resize(columnas.size());

    if (Datos.Insertando) {
        TSentenciaTabla s;
        QStringList nombres, marcas;
        for (int i = 0; i < columnas.size(); ++i) {
            valores[i] = ValorNeutro(valores.at(i), columnas.at(i).Kind);
            if (EsNuloEdicion(valores.at(i)))
                continue;
            nombres << columnas.at(i).Name;
            marcas << QStringLiteral("?");
            s.Valores << valores.at(i);
        }
        s.Sql = QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" (") + nombres.join(QLatin1Char(','))
                + QStringLiteral(") VALUES (") + marcas.join(QLatin1Char(',')) + QLatin1Char(')');
        // Kept prepared by the connection: a table that takes rows of the
        // same fields one after another prepares the insert once.
        TZRBTableInterno::Traza(T, s);
        fw::db::TDbError fallo;
        if (!c.ReadRows(s.Sql, s.Valores, 0, [](const QVariant*) { }, &fallo))
            throw fw::db::TDbException(fallo);
        if (!TZRBTableInterno::CargarDesde(T, TZRBTableInterno::ClaveDeFila(T, valores), true))
            TZRBTableInterno::CargarUltimo(T);
        return;
    }

    // An edit: the fields this user changed, while they hold what was read.
    QVector<int> cambiados;
    for (int i = 0; i < columnas.size() && i < Datos.Modificados.size(); ++i)
        if (Datos.Modificados.at(i)) {
            valores[i] = ValorNeutro(valores.at(i), columnas.at(i).Kind);
            cambiados << i;
        }
    if (cambiados.isEmpty())
        return;
    const TFila& leida = Datos.ValoresAnteriores;
    const QVector<int> identidad = TZRBTableInterno::ColumnasIdentidad(T);
    auto actualizacion = [&](bool ComprobarLeidos) {
        TSentenciaTabla s;
        QStringList asignaciones;
        for (int i : cambiados) {
            asignaciones << columnas.at(i).Name + QStringLiteral(" = ?");
            s.Valores << valores.at(i);
        }
        s.Sql = QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET ") + asignaciones.join(QStringLiteral(", "))
                + QStringLiteral(" WHERE ") + CondicionColumnas(columnas, identidad, leida, s.Valores);
        if (ComprobarLeidos)
            s.Sql += QStringLiteral(" AND ") + CondicionColumnas(columnas, cambiados, leida, s.Valores);
        return s;
    };
    int escritas = 0;
    Ejecutar(T, c, actualizacion(true), &escritas);
    if (escritas == 0) {
        // Not written: the row as the server has it now tells why.
        const std::optional<TFila> actual = TZRBTableInterno::LeerFila(T, leida);
        if (!actual)
            Conflicto(); // deleted, or its key changed, by another user
        for (int i : cambiados)
            if (!MismoValorEdicion(actual->value(i), leida.value(i), columnas.at(i).Kind))
                Conflicto(); // the same field changed by another user
        // Only other fields changed: this user's fields go over the row as
        // it is now.
        Ejecutar(T, c, actualizacion(false), &escritas);
        if (escritas == 0)
            Conflicto();
    }

    // The row shown as the server now holds it, with the other users'
    // changes to other fields.
    const QVariantList claveAntes = TZRBTableInterno::ClaveDeFila(T, leida);
    const QVariantList claveAhora = TZRBTableInterno::ClaveDeFila(T, valores);
    bool mismaClave = claveAntes.size() == claveAhora.size();
    for (int i = 0; mismaClave && i < claveAhora.size(); ++i) {
        const int col = d->ColumnaPaginacion.at(i);
        mismaClave = MismoValorEdicion(claveAntes.at(i), claveAhora.at(i), columnas.at(col).Kind)
                     && claveAntes.at(i).toString() == claveAhora.at(i).toString();
    }
    if (mismaClave && d->Pos >= 0 && d->Pos < d->Filas.size()) {
        const std::optional<TFila> fresca = TZRBTableInterno::LeerFila(T, valores);
        d->Filas.Reemplazar(d->Pos, fresca ? *fresca : valores);
    } else if (!TZRBTableInterno::CargarDesde(T, claveAhora, true)) {
        TZRBTableInterno::CargarUltimo(T);
    }
}

bool TZRBTable::InternalDelete()
{
    TZRBTableInterno::InstalarGanchos(*this);
    if (d->Pos < 0 || d->Pos >= d->Filas.size())
        return !d->Filas.isEmpty();
    fw::db::TDbConnection& c = TZRBTableInterno::Conexion(*this);
    const TFila fila = d->Filas.Fila(d->Pos);
    fEliminando = true;
    try {
        TSentenciaTabla s;
        s.Sql = QStringLiteral("DELETE FROM ") + TZRBTableInterno::NombreSQL(*this) + QStringLiteral(" WHERE ")
                + CondicionColumnas(d->Columnas, TZRBTableInterno::ColumnasIdentidad(*this), fila, s.Valores);
        if (RegistroAccesosActivoTabla(*this))
            EscribirConRegistroAccesos(*this, c, AccionBajaRegistroAccesos(), QString(),
                                       [&] { Ejecutar(*this, c, s); });
        else
            Ejecutar(*this, c, s);
    } catch (...) {
        fEliminando = false;
        throw;
    }
    fEliminando = false;

    // The row that followed the deleted one, else the new last row.
    const QVariantList clave = TZRBTableInterno::ClaveDeFila(*this, fila);
    d->Filas.QuitarFila(d->Pos);
    if (d->Pos < d->Filas.size())
        return true;
    if (!d->Filas.isEmpty()) {
        if (!TZRBTableInterno::AnexarSiguiente(*this))
            d->Pos = static_cast<int>(d->Filas.size()) - 1;
        return true;
    }
    if (TZRBTableInterno::CargarDesde(*this, clave, false))
        return true;
    TZRBTableInterno::CargarUltimo(*this);
    return d->Pos >= 0;
}

void TZRBTable::EmptyTable()
{
    fw::db::TDbConnection& c = TZRBTableInterno::Conexion(*this);
    Ejecutar(*this, c, {QStringLiteral("DELETE FROM ") + TZRBTableInterno::NombreSQL(*this), {}});
    if (Active()) {
        Close();
        Open();
    }
}

void TZRBTable::DeleteTable()
{
    fw::db::TDbConnection& c = TZRBTableInterno::Conexion(*this);
    Ejecutar(*this, c, {QStringLiteral("DROP TABLE ") + TZRBTableInterno::NombreSQL(*this), {}});
    d->CatalogoLeido = false;
    d->OrdenResuelto = false;
    if (Active())
        Close();
}

// ---- Hooks ----

void TGanchoNuevoRegistroTabla::operator()(fw::dataset::TDataSet&) const
{
    TZRBTableInterno::AlNuevoRegistro(*Tabla);
}

void TGanchoTrasBorrarTabla::operator()(fw::dataset::TDataSet&) const
{
    TZRBTableInterno::TrasBorrar(*Tabla);
}

// A new row of a detail takes the master's values in its first index
// fields. Errors here, the form's own handler's included, do not reach the
// form.
void TZRBTableInterno::AlNuevoRegistro(TZRBTable& T)
{
    try {
        fw::dataset::TDataSet* maestro = T.fMasterSource ? T.fMasterSource->DataSet() : nullptr;
        if (maestro) {
            const QStringList nombres = T.fMasterFields.split(QLatin1Char(';'));
            ResolverOrden(T);
            for (int i = 0; i < nombres.size() && !nombres.at(i).trimmed().isEmpty() && i < T.d->CamposOrden.size();
                 ++i)
                T.FieldByName(T.d->CamposOrden.at(i))->SetValue(maestro->FieldByName(nombres.at(i).trimmed())->Value());
        }
    } catch (...) {
        fw::dataset::FalloTolerado("a detail's link fields filled as far as they go");
    }
    try {
        if (T.d->OldOnNewRecord)
            T.d->OldOnNewRecord(T);
    } catch (const std::exception& e) {
        fw::ui::MostrarExcepcion(e);
    }
}

void TZRBTableInterno::TrasBorrar(TZRBTable& T)
{
    T.fEliminando = false;
    try {
        if (T.d->OldAfterDelete)
            T.d->OldAfterDelete(T);
    } catch (const std::exception& e) {
        fw::ui::MostrarExcepcion(e);
    }
}
