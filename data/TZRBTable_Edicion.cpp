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

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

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
    d->Escritas.Valida = false;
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
    d->Escritas.Valida = false;
    fw::db::TDbConnection& c = TZRBTableInterno::Conexion(*this);
    Ejecutar(*this, c, {QStringLiteral("DELETE FROM ") + TZRBTableInterno::NombreSQL(*this), {}});
    if (Active()) {
        Close();
        Open();
    }
}

void TZRBTable::DeleteTable()
{
    d->Escritas.Valida = false;
    fw::db::TDbConnection& c = TZRBTableInterno::Conexion(*this);
    Ejecutar(*this, c, {QStringLiteral("DROP TABLE ") + TZRBTableInterno::NombreSQL(*this), {}});
    d->CatalogoLeido = false;
    d->OrdenResuelto = false;
    if (Active())
        Close();
}

// ---- Rows written by statement ----
//
// A working table the program fills by statements of its own (a copy of
// rows by INSERT … SELECT, a number put in by UPDATE) would be read again
// after them only to hold what those statements wrote. The same statement
// hands those rows back (RETURNING the table's columns, read into the rows
// held as a block of the table is read: the server's values, its defaults
// and conversions included), and the table puts them among the rows it
// holds by their key. That stands only while the rows held are the table's
// whole content: another user's rows in a table the program does not keep
// to itself are seen, as always, at the table's next read.

void TZRBTableInterno::OlvidarEscritas(TZRBTable& T)
{
    TZRBTable::TPrivado::TFilasEscritas& e = T.d->Escritas;
    if (e.Pendientes) {
        e.Filas.clear();
        e.Altas.clear();
    }
    e.Pendientes = false;
    e.Valida = false;
    T.d->PrimeroSinLeer = false;
}

bool TZRBTableInterno::ContenidoEntero(const TZRBTable& T)
{
    const TZRBTable::TPrivado& d = *T.d;
    if (!T.Active() || d.Recargar || !d.Inicio || !d.Fin || T.Mostrar0Percent || T.LecturaHaciaAdelante
        || !TextosGuardables(T) || d.ColumnaPaginacion.isEmpty() || !T.CalculaRangoFiltro().isEmpty())
        return false;
    // Keys the program orders as the server does: numbers, never null.
    for (int i = 0; i < d.ColumnaPaginacion.size(); ++i) {
        const int columna = d.ColumnaPaginacion.at(i);
        if (columna < 0 || columna >= d.Columnas.size())
            return false;
        const fw::db::TColumnInfo& info = d.Columnas.at(columna);
        if (!info.NotNull && !d.ClavePrimaria.contains(info.Name, Qt::CaseInsensitive))
            return false;
        switch (info.Kind) {
        case TColumnKind::Integer:
        case TColumnKind::SmallInt:
        case TColumnKind::BigInt:
        case TColumnKind::Float:
        case TColumnKind::Decimal:
            break;
        default:
            return false;
        }
    }
    return true;
}

int TZRBTableInterno::CompararClaves(const TZRBTable& T, const fw::dataset::TAlmacenFilas& A, int IndiceA,
                                     const fw::dataset::TAlmacenFilas& B, int IndiceB, bool& Comparable)
{
    const TZRBTable::TPrivado& d = *T.d;
    for (int i = 0; i < d.ColumnaPaginacion.size(); ++i) {
        const int columna = d.ColumnaPaginacion.at(i);
        fw::dataset::TValorEnSitio a, b;
        if (!A.ValorEnSitio(IndiceA, columna, a) || !B.ValorEnSitio(IndiceB, columna, b)) {
            Comparable = false;
            return 0;
        }
        using TClase = fw::dataset::TValorEnSitio::TClase;
        const bool numeros = (a.Clase == TClase::Entero || a.Clase == TClase::Real)
                             && (b.Clase == TClase::Entero || b.Clase == TClase::Real);
        if (!numeros) {
            Comparable = false;
            return 0;
        }
        int orden = 0;
        if (a.Clase == TClase::Entero && b.Clase == TClase::Entero) {
            orden = a.Entero < b.Entero ? -1 : a.Entero > b.Entero ? 1 : 0;
        } else {
            const long double x = a.Clase == TClase::Entero ? static_cast<long double>(a.Entero) : a.Real;
            const long double y = b.Clase == TClase::Entero ? static_cast<long double>(b.Entero) : b.Real;
            orden = x < y ? -1 : x > y ? 1 : 0;
        }
        if (orden != 0)
            return d.Descendente.value(i) ? -orden : orden;
    }
    return 0;
}

void TZRBTableInterno::TomarComoPrimerBloque(TZRBTable& T, fw::dataset::TAlmacenFilas Filas)
{
    // What CargarPrimero leaves after reading these rows with no range.
    TZRBTable::TPrivado& d = *T.d;
    const int n = TamanoPrimerBloque(T);
    if (!d.Completo && n > 0 && Filas.size() > n)
        Filas.QuitarUltimas(static_cast<int>(Filas.size()) - n);
    d.Filas = std::move(Filas);
    d.Pos = d.Filas.isEmpty() ? -1 : 0;
    d.Inicio = true;
    d.Fin = d.Completo || d.Filas.size() < n;
    d.Recargar = false;
    T.fRange.clear();
    d.ValoresRango.clear();
    // The first row stood on as CancelRange's First would after its read.
    d.PrimeroSinLeer = true;
    T.First();
    d.PrimeroSinLeer = false;
}

void TZRBTable::TomarTablaVaciada()
{
    TZRBTableInterno::OlvidarEscritas(*this);
    if (!Active() || State() != fw::dataset::TDataSetState::dsBrowse) {
        CancelRange();
        return;
    }
    TZRBTableInterno::TomarComoPrimerBloque(*this, {});
}

bool TZRBTable::EscribirFilas(const QString& Sql, const QVariantList& Valores, fw::db::TDbError* Fallo)
{
    fw::db::TDbConnection& c = TZRBTableInterno::Conexion(*this);
    TPrivado::TFilasEscritas& e = d->Escritas;
    // The first write since the rows held were taken or read: they must be
    // the table's whole content for the rows written to be put among them.
    if (!e.Pendientes) {
        e.Filas.clear();
        e.Altas.clear();
        e.Pendientes = true;
        e.Valida = TZRBTableInterno::ContenidoEntero(*this);
    }
    // What the text writes, and the text with the rows handed back: made
    // once for each text written (a working table is written by a few).
    const TPrivado::TTextoEscritura* texto = nullptr;
    for (const TPrivado::TTextoEscritura& t : std::as_const(d->TextosEscritura))
        if (t.Escrita == Sql) {
            texto = &t;
            break;
        }
    if (!texto) {
        TPrivado::TTextoEscritura nuevo;
        nuevo.Escrita = Sql;
        const QString sql = Sql.trimmed();
        nuevo.Alta = sql.startsWith(QLatin1String("INSERT "), Qt::CaseInsensitive);
        const bool cambio = sql.startsWith(QLatin1String("UPDATE "), Qt::CaseInsensitive);
        if ((nuevo.Alta || cambio) && !sql.contains(QLatin1String("RETURNING"), Qt::CaseInsensitive))
            nuevo.Devuelta = Sql + QStringLiteral(" RETURNING ") + TZRBTableInterno::ListaSeleccion(*this);
        if (d->TextosEscritura.size() >= 4)
            d->TextosEscritura.removeFirst();
        d->TextosEscritura.append(nuevo);
        texto = &d->TextosEscritura.constLast();
    }
    if (texto->Devuelta.isEmpty())
        e.Valida = false;
    if (!e.Valida) {
        // Run as it is; the take reads.
        e.Filas.clear();
        e.Altas.clear();
        const TSentenciaTabla s{Sql, Valores};
        TZRBTableInterno::Traza(*this, s);
        fw::db::TDbError error;
        if (c.ReadRows(Sql, Valores, 0, [](const QVariant*) { }, &error))
            return true;
        if (Fallo)
            *Fallo = error;
        return false;
    }
    const bool alta = texto->Alta;
    const QString devuelta = texto->Devuelta;
    fw::dataset::TAlmacenFilas filas;
    try {
        filas = TZRBTableInterno::Leer(*this, {devuelta, Valores}, true);
    } catch (const fw::db::TDbException& ex) {
        // Refused: told to the caller; the take reads.
        e.Valida = false;
        if (Fallo)
            *Fallo = ex.Error;
        return false;
    }
    for (int i = 0; i < filas.size(); ++i) {
        e.Filas.AnexarFilaDe(filas, i);
        e.Altas.append(alta);
    }
    return true;
}

void TZRBTable::TomarFilasEscritas()
{
    TPrivado::TFilasEscritas& e = d->Escritas;
    const bool tomar = e.Pendientes && e.Valida && State() == fw::dataset::TDataSetState::dsBrowse
                       && TZRBTableInterno::ContenidoEntero(*this);
    const fw::dataset::TAlmacenFilas escritas = e.Filas;
    const QVector<bool> altas = e.Altas;
    TZRBTableInterno::OlvidarEscritas(*this);
    if (!tomar) {
        CancelRange();
        return;
    }
    // The rows held in key order, each written row put at its key: an
    // insert where no row is held, an update over the row it names.
    struct TLugar {
        const fw::dataset::TAlmacenFilas* Filas;
        int Indice;
    };
    QVector<TLugar> lugares;
    lugares.reserve(d->Filas.size() + escritas.size());
    for (int i = 0; i < d->Filas.size(); ++i)
        lugares.append({&d->Filas, i});
    bool comparable = true;
    for (int w = 0; w < escritas.size() && comparable; ++w) {
        const auto lugar = std::lower_bound(lugares.begin(), lugares.end(), w, [&](const TLugar& L, int W) {
            return TZRBTableInterno::CompararClaves(*this, *L.Filas, L.Indice, escritas, W, comparable) < 0;
        });
        const bool hallada = lugar != lugares.end()
                             && TZRBTableInterno::CompararClaves(*this, *lugar->Filas, lugar->Indice, escritas, w,
                                                                 comparable)
                                    == 0;
        if (!comparable || hallada == altas.at(w)) {
            comparable = false;
            break;
        }
        if (hallada)
            *lugar = {&escritas, w};
        else
            lugares.insert(lugar, {&escritas, w});
    }
    if (!comparable) {
        CancelRange();
        return;
    }
    fw::dataset::TAlmacenFilas nuevas;
    for (const TLugar& l : std::as_const(lugares))
        nuevas.AnexarFilaDe(*l.Filas, l.Indice);
    TZRBTableInterno::TomarComoPrimerBloque(*this, std::move(nuevas));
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
