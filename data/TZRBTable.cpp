// The keyed table: opening, closing and moving through the rows held,
// reading the next or previous block by key at the edges of the window.
#include "data/TZRBTable_Interno.h"

#include "data/ContextoDatos.h"
#include "data/TZRBDatabase.h"
#include "platform/dataset/FallosTolerados.h"

#include <utility>

using fw::dataset::TFila;

TZRBTable::TZRBTable(QObject* Owner) : TDataSet(Owner), d(std::make_unique<TPrivado>())
{
    fNumRegistrosBloque = NumRegistrosBloqueInicial;
}

TZRBTable::~TZRBTable()
{
    // The field settings are kept for the next open of this same table:
    // a table going away has none.
    d->Destruyendo = true;
    try {
        Close();
    } catch (...) {
        fw::dataset::FalloTolerado("closing in a destructor");
    }
}

TZRBEnlaceDataSource* TZRBTableInterno::Enlace(const TZRBTable& T)
{
    return dynamic_cast<TZRBEnlaceDataSource*>(T.MyDataSource.data());
}

int TZRBTable::RecordCount() const
{
    return TDataSet::RecordCount();
}

// ---- Open and close ----

void TZRBTable::InternalOpen()
{
    TZRBTableInterno::InstalarGanchos(*this);
    TZRBTableInterno::OlvidarEscritas(*this);
    // Every open asks the connection, which keeps the catalog while it
    // holds: a table changed since the last open is seen with its new shape.
    d->CatalogoLeido = false;
    TZRBTableInterno::LeerCatalogo(*this);
    if (d->Columnas.isEmpty()) {
        // A table that does not exist yet is made from its structure, as the
        // program creates its tables on first use: the data context creates
        // it from the structure files.
        TContextoDatos* contexto = ContextoDatos();
        fw::db::TDbConnection& c = TZRBTableInterno::Conexion(*this);
        QString logica, tabla;
        TZRBTableInterno::PartesNombre(*this, c, logica, tabla);
        if (contexto) {
            const QString base = NombreSQLTieneBase() ? logica
                                 : fDatabase          ? fDatabase->DatabaseName()
                                                      : (fDatabaseName.isEmpty() ? logica : fDatabaseName);
            if (contexto->CreacionTablaOK(tabla, base, QString(), contexto->CodigoEmpresaActual()))
                TZRBTableInterno::LeerCatalogo(*this);
        }
        if (d->Columnas.isEmpty()) {
            fw::db::TDbError error;
            error.Class = fw::db::TDbErrorClass::MissingTable;
            error.Text = QStringLiteral("No existe la tabla ") + fTableName;
            throw fw::db::TDbException(error);
        }
    }
    TZRBTableInterno::ResolverOrden(*this);
    DefinirCampos(TZRBTableInterno::DefinicionesCampos(*this));
    d->Filas.clear();
    d->FechasLeidas.clear();
    d->Pos = -1;
    // A detail whose master is closed shows no row until the master moves.
    fw::dataset::TDataSet* maestro = fMasterSource ? fMasterSource->DataSet() : nullptr;
    if (!maestro || maestro->Active())
        TZRBTableInterno::CargarPrimero(*this);
    d->Recargar = false;
    RestaurarPropiedadesCampos();
}

bool TZRBTable::NombreSQLTieneBase() const
{
    return TZRBTableInterno::NombreSQL(*this).contains(QLatin1Char('.'));
}

void TZRBTable::InternalClose()
{
    if (!d->Destruyendo)
        GuardarPropiedadesCampos();
    TZRBTableInterno::OlvidarEscritas(*this);
    d->Filas.clear();
    d->FechasLeidas.clear();
    d->Pos = -1;
    d->Inicio = d->Fin = true;
    d->Completo = false;
}

void TZRBTable::InternalRefresh()
{
    // Reads the rows held again from the first of them: the base then goes
    // back to the current key.
    d->CatalogoLeido = false;
    d->FechasLeidas.clear();
    TZRBTableInterno::OlvidarEscritas(*this);
    TZRBTableInterno::ResolverOrden(*this);
    DefinirCampos(TZRBTableInterno::DefinicionesCampos(*this));
    TZRBTableInterno::CargarPrimero(*this);
}

// ---- Loading blocks ----

int TZRBTableInterno::TamanoPrimerBloque(TZRBTable& T)
{
    TZRBTable::TPrivado& d = *T.d;
    d.Completo = ModoCompleto(T);
    // Read forward, the first block is as large as the next ones: the
    // listing goes on through them.
    const int n = d.Completo                 ? 0
                  : T.LecturaHaciaAdelante ? TamanoBloque(T.NumRegistrosBloqueContiguo)
                                           : TamanoBloque(T.NumRegistrosBloqueInicial);
    if (d.Completo)
        T.fNumRegistrosBloque = QStringLiteral("100 PERCENT");
    else
        EscribirTamanoBloque(T, n);
    return n;
}

void TZRBTableInterno::CargarPrimero(TZRBTable& T)
{
    TZRBTable::TPrivado& d = *T.d;
    const int n = TamanoPrimerBloque(T);
    d.Filas = Leer(T, Seleccion(T, QString(), {}, true, n));
    d.Pos = d.Filas.isEmpty() ? -1 : 0;
    d.Inicio = true;
    d.Fin = d.Completo || d.Filas.size() < n;
    d.Recargar = false;
    d.AtrasDesdeClave = false;
}

void TZRBTableInterno::CargarUltimo(TZRBTable& T)
{
    TZRBTable::TPrivado& d = *T.d;
    if (ModoCompleto(T)) {
        CargarPrimero(T);
        d.Pos = static_cast<int>(d.Filas.size()) - 1;
        return;
    }
    const int n = TamanoBloque(T.NumRegistrosBloqueInicial);
    EscribirTamanoBloque(T, n);
    fw::dataset::TAlmacenFilas filas = Leer(T, Seleccion(T, QString(), {}, false, n));
    filas.Invertir();
    d.Filas = std::move(filas);
    d.Pos = static_cast<int>(d.Filas.size()) - 1;
    d.Fin = true;
    d.Inicio = d.Filas.size() < n;
    d.Completo = false;
    d.Recargar = false;
    d.AtrasDesdeClave = false;
}

// The block at (Incluida) or after the key; the rows held stay when none.
bool TZRBTableInterno::CargarDesde(TZRBTable& T, const QVariantList& Clave, bool Incluida, bool Exacta,
                                   bool DeClase, const TClaveBuscada* Preparada)
{
    TZRBTable::TPrivado& d = *T.d;
    if (ModoCompleto(T)) {
        if (!d.Completo || d.Recargar)
            CargarPrimero(T);
        const int i = PrimeraFilaConClave(T, d.Filas, ClaveDeClase(T, Clave), static_cast<int>(Clave.size()), 0,
                                          static_cast<int>(d.Filas.size()));
        if (i < 0)
            return false;
        d.Pos = i;
        return true;
    }
    const int n = TamanoBloque(T.NumRegistrosBloqueInicial);
    QVariantList parametros;
    const QString condicion =
        CondicionClave(T, Clave, Incluida ? QStringLiteral(">=") : QStringLiteral(">"), parametros, DeClase);
    fw::dataset::TAlmacenFilas filas = Leer(T, Seleccion(T, condicion, parametros, true, n));
    if (filas.isEmpty())
        return false;
    EscribirTamanoBloque(T, n);
    const int campos = static_cast<int>(Clave.size());
    if (Exacta) {
        // The first row read has the key (the key made ready by the caller
        // when it searched the rows held with it already).
        const bool misma = DeClase && Preparada ? PrimeraFilaConClave(T, filas, *Preparada, 0, 1) == 0
                           : DeClase            ? MismaClaveDeClase(T, filas, 0, Clave, campos)
                                                : MismaClave(T, filas, 0, Clave, campos);
        if (!misma)
            return false;
    }
    d.Filas = std::move(filas);
    d.Pos = 0;
    d.Inicio = false; // not known: the next move back asks
    d.AtrasDesdeClave = true;
    d.Fin = d.Filas.size() < n;
    d.Completo = false;
    d.Recargar = false;
    return true;
}

namespace zrbTable {

int CapacidadVentana(const TZRBTable& T)
{
    return 2
           * std::max(TZRBTableInterno::TamanoBloque(T.NumRegistrosBloqueInicial),
                      TZRBTableInterno::TamanoBloque(T.NumRegistrosBloqueContiguo));
}

} // namespace zrbTable

bool TZRBTableInterno::AnexarSiguiente(TZRBTable& T)
{
    TZRBTable::TPrivado& d = *T.d;
    if (d.Completo || d.Fin || d.Filas.isEmpty())
        return false;
    const int n = TamanoBloque(T.NumRegistrosBloqueContiguo);
    QVariantList parametros;
    const QString condicion = CondicionClave(T, ClaveDeFila(T, d.Filas, static_cast<int>(d.Filas.size()) - 1),
                                             QStringLiteral(">"), parametros);
    const fw::dataset::TAlmacenFilas filas = Leer(T, Seleccion(T, condicion, parametros, true, n));
    EscribirTamanoBloque(T, n);
    d.Fin = filas.size() < n;
    if (filas.isEmpty())
        return false;
    d.Filas.Anexar(filas);
    const int sobran = static_cast<int>(d.Filas.size()) - zrbTable::CapacidadVentana(T);
    if (sobran > 0) {
        d.Filas.QuitarPrimeras(sobran);
        d.Pos -= sobran;
        d.Inicio = false;
    }
    return true;
}

bool TZRBTableInterno::AnteponerAnterior(TZRBTable& T)
{
    TZRBTable::TPrivado& d = *T.d;
    if (d.Completo || d.Inicio || d.Filas.isEmpty())
        return false;
    const int n = TamanoBloque(std::exchange(d.AtrasDesdeClave, false) ? T.NumRegistrosBloqueInicial
                                                                        : T.NumRegistrosBloqueContiguo);
    QVariantList parametros;
    const QString condicion = CondicionClave(T, ClaveDeFila(T, d.Filas, 0), QStringLiteral("<"), parametros);
    fw::dataset::TAlmacenFilas filas = Leer(T, Seleccion(T, condicion, parametros, false, n));
    EscribirTamanoBloque(T, n);
    d.Inicio = filas.size() < n;
    if (filas.isEmpty())
        return false;
    filas.Invertir();
    const int anadidas = static_cast<int>(filas.size());
    d.Filas.Anteponer(filas);
    d.Pos += anadidas;
    const int sobran = static_cast<int>(d.Filas.size()) - zrbTable::CapacidadVentana(T);
    if (sobran > 0) {
        d.Filas.QuitarUltimas(sobran);
        d.Fin = false;
    }
    return true;
}

int TZRBTableInterno::BuscarEnFilas(const TZRBTable& T, const QVariantList& Clave, bool DeClase)
{
    const QVariantList clave = DeClase ? Clave : ClaveDeClase(T, Clave);
    const int n = static_cast<int>(T.d->Filas.size());
    // A whole paging key (the primary key closes it) names one row: the
    // search starts at the current row, where lookups that follow the key
    // order (a document's lines naming codes in turn) find theirs at once.
    // A part of the key may match several rows: the first held one counts.
    const bool unica = !T.d->ClavePrimaria.isEmpty() && Clave.size() >= T.d->ColumnaPaginacion.size();
    const int desde = unica && T.d->Pos > 0 && T.d->Pos < n ? T.d->Pos : 0;
    return PrimeraFilaConClave(T, T.d->Filas, clave, static_cast<int>(Clave.size()), desde, n);
}

int TZRBTableInterno::BuscarEnFilas(const TZRBTable& T, const QVariantList& Clave, const TClaveBuscada& Preparada)
{
    const int n = static_cast<int>(T.d->Filas.size());
    // As above: a whole paging key starts at the current row.
    const bool unica = !T.d->ClavePrimaria.isEmpty() && Clave.size() >= T.d->ColumnaPaginacion.size();
    const int desde = unica && T.d->Pos > 0 && T.d->Pos < n ? T.d->Pos : 0;
    return PrimeraFilaConClave(T, T.d->Filas, Preparada, desde, n);
}

fw::dataset::TBookmark TZRBTableInterno::MarcaDeClave(const QVariantList& Clave)
{
    fw::dataset::TBookmark marca;
    marca.Clave = Clave;
    return marca;
}

// ---- Record access ----

bool TZRBTable::InternalFirst()
{
    // Rows just taken as the table's content, from its start: stood on as
    // a read of them would leave the table.
    if (std::exchange(d->PrimeroSinLeer, false) && d->Inicio && !d->Recargar) {
        d->Pos = d->Filas.isEmpty() ? -1 : 0;
        return d->Pos >= 0;
    }
    if (d->Completo && !d->Recargar) {
        d->Pos = d->Filas.isEmpty() ? -1 : 0;
        return d->Pos >= 0;
    }
    // Right after opening the first block is the one held.
    if (d->Recargar || !(d->Inicio && d->Pos == 0))
        TZRBTableInterno::CargarPrimero(*this);
    return d->Pos >= 0;
}

bool TZRBTable::InternalLast()
{
    if (d->Completo && !d->Recargar) {
        d->Pos = static_cast<int>(d->Filas.size()) - 1;
        return d->Pos >= 0;
    }
    if (d->Recargar || !(d->Fin && d->Pos >= 0 && d->Pos == d->Filas.size() - 1))
        TZRBTableInterno::CargarUltimo(*this);
    return d->Pos >= 0;
}

bool TZRBTable::InternalNext()
{
    if (d->Pos < 0)
        return false;
    if (d->Pos + 1 < d->Filas.size() || TZRBTableInterno::AnexarSiguiente(*this)) {
        ++d->Pos;
        return true;
    }
    return false;
}

bool TZRBTable::InternalPrior()
{
    if (d->Pos < 0)
        return false;
    if (d->Pos > 0 || TZRBTableInterno::AnteponerAnterior(*this)) {
        --d->Pos;
        return true;
    }
    return false;
}

TFila TZRBTable::InternalGetRow() const
{
    return d->Filas.Fila(d->Pos);
}

void TZRBTable::InternalLoadRow(TFila& Fila) const
{
    d->Filas.LlenarFila(d->Pos, Fila);
}

bool TZRBTable::InternalValorEnSitio(int Columna, fw::dataset::TValorEnSitio& Valor) const
{
    return d->Filas.ValorEnSitio(d->Pos, Columna, Valor);
}

bool TZRBTable::InternalRetenerFila(fw::dataset::TFilaRetenida& Fila) const
{
    return d->Filas.Retener(d->Pos, Fila);
}

fw::dataset::TBookmark TZRBTable::InternalGetBookmark() const
{
    if (d->Pos < 0 || d->Pos >= d->Filas.size())
        return {};
    return TZRBTableInterno::MarcaDeClave(TZRBTableInterno::ClaveDeFila(*this, d->Filas, d->Pos));
}

bool TZRBTable::InternalBookmarkValid(const fw::dataset::TBookmark& Marca) const
{
    return !Marca.Clave.isEmpty() && Marca.Clave.size() == d->CamposPaginacion.size();
}

// A key among the rows held is reached without a statement; otherwise the
// block that starts at it is read. Not found, the rows held stay.
bool TZRBTable::InternalGotoBookmark(const fw::dataset::TBookmark& Marca)
{
    if (Marca.Clave.isEmpty())
        return false;
    const int lugar = TZRBTableInterno::BuscarEnFilas(*this, Marca.Clave);
    if (lugar >= 0 && !d->Recargar) {
        d->Pos = lugar;
        return true;
    }
    // The block at the key read aside, taken only when it begins with it.
    if (!TZRBTableInterno::ModoCompleto(*this))
        return TZRBTableInterno::CargarDesde(*this, Marca.Clave, true, true);
    const fw::dataset::TAlmacenFilas filas = d->Filas;
    const int pos = d->Pos;
    const bool inicio = d->Inicio, fin = d->Fin, completo = d->Completo;
    if (TZRBTableInterno::CargarDesde(*this, Marca.Clave, true)
        && TZRBTableInterno::MismaClave(*this, d->Filas, d->Pos, Marca.Clave, static_cast<int>(Marca.Clave.size())))
        return true;
    d->Filas = filas;
    d->Pos = pos;
    d->Inicio = inicio;
    d->Fin = fin;
    d->Completo = completo;
    return false;
}

int TZRBTable::InternalRecordCount() const
{
    if (d->Completo)
        return static_cast<int>(d->Filas.size());
    // Counted by the server, only when asked.
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + TZRBTableInterno::NombreSQL(*this);
    const QString where = CalculaRangoFiltro();
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    fw::db::TDbError error;
    fw::db::TDbConnection& c = TZRBTableInterno::Conexion(*this);
    QVariant n;
    const bool ok = c.RunWithTimeLimit(TZRBTableInterno::TiempoLimite(*this), [&] {
        n = c.Scalar(sql, d->ValoresRango, &error);
        return !error.IsError();
    });
    if (!ok && !error.IsError())
        error = c.LastError();
    if (error.IsError())
        throw fw::db::TDbException(error);
    return n.toInt();
}

int TZRBTable::InternalRecNo() const
{
    return d->Completo && d->Pos >= 0 ? d->Pos + 1 : 0;
}

void TZRBTableInterno::ReabrirSiAbierta(TZRBTable& T)
{
    OlvidarEscritas(T);
    T.d->Recargar = true;
    if (T.Active())
        T.First();
}
