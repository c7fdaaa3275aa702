// The item master: duplicating an item, the quick purchase-entry and
// inventory movements, and the views of the item's stock by lot, location,
// warehouse and lot, and version.
#include "warehouse/TfALMAARTI.h"

#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TModuloDatosModulo.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBQuery.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "helpers/Textos.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/dataset/MemDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/Identificadores.h"
#include "platform/format/Redondeo.h"
#include "platform/format/Regional.h"
#include "warehouse/ConsultasAlmacen_Interno.h"
#include "warehouse/FuncionesStock.h"
#include "warehouse/PantallasAlmacen.h"
#include "warehouse/TMDAlmacen.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QMenu>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTime>
#include <QVBoxLayout>

using fw::dataset::TDataSet;
using fw::dataset::TFieldKind;
using fw::db::TColumnKind;
using pantallasAlmacen::Columna;

namespace tfAlmaArtiStocks {

// The refused code goes between these two halves: for the code A1 the notice reads "¡El Artículo
// A1 ya existe!".
const QString kYaExisteInicio = QStringLiteral("¡El Artículo ");
const QString kYaExisteFin = QStringLiteral(" ya existe!");
const QString kSinEntrada = QStringLiteral("¡El Número de Lote/Serie no tiene movimiento de entrada!");
const QString kSinAutorizacion = QStringLiteral("¡Ud. no tiene autorización para realizar modificaciones!");

// A control counts as on when its parameter is exactly "SI"; a missing warehouse module or any
// other answer counts as off. The quick movements use it to choose the form's fields, and the
// location view to choose its columns and SQL.
bool ControlActivo(const char* Parametro)
{
    return MDAlmacen && MDAlmacen->Parametro(QLatin1String(Parametro)) == QLatin1String("SI");
}

// The variable starts out empty, so a name for which the lookup stores nothing reads as empty
// text.
QString Parametro(const QString& Respuesta, const char* Nombre)
{
    QString valor;
    ValorParametro(QLatin1String(Nombre), Respuesta, valor);
    return valor;
}

// Text that is not a whole number, an empty field included, gives 0, so the caller cannot tell a
// blank answer from a typed 0.
int EnteroParametro(const QString& Respuesta, const char* Nombre)
{
    bool ok = false;
    const int v = Parametro(Respuesta, Nombre).trimmed().toInt(&ok);
    return ok ? v : 0;
}

// The thousands separator goes before the conversion: with a point for thousands and a comma for
// decimals, "1.234,5" becomes "1234,5" and then 1234.5. An empty field gives 0.
double NumeroParametro(const QString& Respuesta, const char* Nombre)
{
    QString texto = Parametro(Respuesta, Nombre).trimmed();
    texto.remove(fw::AjustesRegionales().SeparadorMiles);
    return texto.isEmpty() ? 0.0 : TextoAFloat(texto, QString());
}

// The time column may arrive as a time, a date with time, or text. From text the last eight
// characters are read, so "2001-05-04 10:15:30" gives 10:15:30; text that does not end in a valid
// time gives midnight.
QTime HoraDeValor(const QVariant& Valor)
{
    if (Valor.typeId() == QMetaType::QTime)
        return Valor.toTime();
    if (Valor.typeId() == QMetaType::QDateTime)
        return Valor.toDateTime().time();
    const QString texto = Valor.toString();
    QTime t = QTime::fromString(texto.right(8), QStringLiteral("HH:mm:ss"));
    return t.isValid() ? t : QTime(0, 0);
}

// The item the views show: the row of the table (the key edit may be
// between two rows while the table refreshes), the typed code of a new one.
QString CodigoVista(TZRBTable* Tabla, const QString& Tecleado)
{
    // The state and the row count are checked before the field is read, since a closed or empty
    // table has no current row to give a code.
    if (Tabla->State() == fw::dataset::TDataSetState::dsInsert || !Tabla->Active() || Tabla->IsEmpty())
        return Tecleado;
    return Tabla->FieldByName(QStringLiteral("Codigo"))->AsString();
}

} // namespace tfAlmaArtiStocks

using namespace tfAlmaArtiStocks;

// ------------------------------------------------------------ components

void TfALMAARTI::CrearVistasStock()
{
    // Builds a data source owned by the window. AutoEdit is turned off because these datasets are
    // views: typing in a grid must not put them into edit.
    auto fuente = [this](const char* Nombre, fw::dataset::TDataSet* Datos) {
        auto* f = new TZRBDataSource(this);
        f->setObjectName(QLatin1String(Nombre));
        f->SetDataSet(Datos);
        f->AutoEdit = false;
        return f;
    };
    // Builds a read-only grid inside the given tab; the column list fixes both the order shown and
    // the titles.
    auto rejilla = [](QWidget* Padre, const char* Nombre, TZRBDataSource* Fuente,
                      const QList<fw::ui::TColumn>& Columnas) {
        auto* g = new TZRBDBGrid(Padre);
        g->setObjectName(QLatin1String(Nombre));
        g->SetDataSource(Fuente);
        g->SetColumns(Columnas);
        g->ReadOnly = true;
        return g;
    };

    // Lots: the last movement of each lot, with its location and expiry.
    MovLoteQuery = new TZRBQuery(this);
    MovLoteQuery->setObjectName(QStringLiteral("MovLoteQuery"));
    // The query's own Ubicacion is its last movement's; the lot's location
    // is that of its latest entry.
    MovLoteQuery->CreateField(QStringLiteral("UbicacionLote"), TFieldKind::Calculated, TColumnKind::Text, 20);
    // Both calculated fields are declared while the query is being set up, before CargarLotes
    // loads any rows, and MovLoteCalcFields fills them for the current row.
    MovLoteQuery->CreateField(QStringLiteral("FechaCaducidadReal"), TFieldKind::Calculated, TColumnKind::DateTime);
    MovLoteQuery->OnCalcFields = [this](TDataSet&) { MovLoteCalcFields(MovLoteQuery); };
    DSMovLote = fuente("DSMovLote", MovLoteQuery);
    fw::ui::TColumn existencias = Columna("StockLote", QStringLiteral("Existencias"), 90, true);
    DBGridLotes = rejilla(TabLotes, "DBGridLotes", DSMovLote,
                          {Columna("NumeroLote", QStringLiteral("Número Lote/Serie"), 140, true), existencias,
                           Columna("UbicacionLote", QStringLiteral("Ubicación"), 100, true),
                           Columna("FechaCaducidadReal", QStringLiteral("Caducidad"), 90, true)});
    MenuLotes = new QMenu(this);
    MenuLotes->setObjectName(QStringLiteral("MenuLotes"));
    VerLotesconStockNegativo = MenuLotes->addAction(QStringLiteral("Ver Lotes con Stock Negativo"));
    VerLotesconStockNegativo->setObjectName(QStringLiteral("VerLotesconStockNegativo"));
    // The mark itself is the setting: CargarLotes reads it at each load, and no separate variable
    // holds it.
    VerLotesconStockNegativo->setCheckable(true);
    MenuLotes->addSeparator();
    IntroducirlaUbicacin1 = MenuLotes->addAction(QStringLiteral("&Introducir la Ubicación"));
    IntroducirlaUbicacin1->setObjectName(QStringLiteral("IntroducirlaUbicacin1"));
    // A checkable item: the click toggles its mark before the handler runs.
    connect(VerLotesconStockNegativo, &QAction::triggered, this,
            [this] { VerLotesconStockNegativoClick(VerLotesconStockNegativo); });
    connect(IntroducirlaUbicacin1, &QAction::triggered, this,
            [this] { IntroducirlaUbicacin1Click(IntroducirlaUbicacin1); });
    DBGridLotes->SetPopupMenu(MenuLotes);
    // The row count is read before the grid goes in, so it names the first free row; afterwards
    // the last row is the grid's own and takes the stretch. With 3 rows in the layout the grid
    // lands in row 3, the count becomes 4, and row 3 is stretched.
    if (auto* r = qobject_cast<QGridLayout*>(TabLotes->layout())) {
        r->addWidget(DBGridLotes, r->rowCount(), 0, 1, 4);
        r->setRowStretch(r->rowCount() - 1, 1);
    }

    // Locations: every (warehouse, version, lot, location) with stock.
    MemUbicacion = new fw::dataset::TMemDataSet(this);
    MemUbicacion->setObjectName(QStringLiteral("MemUbicacion"));
    // CargarUbicaciones builds its rows by position, so the order of these six definitions must
    // match the order of the values there.
    MemUbicacion->AddFieldDef(QStringLiteral("CodigoAlmacen"), TColumnKind::Text, 8);
    MemUbicacion->AddFieldDef(QStringLiteral("NombreAlmacen"), TColumnKind::Text, 40);
    // The version is kept in the row but has no column in the grid below, so two versions in the
    // same place show as two rows that look alike apart from their stock.
    MemUbicacion->AddFieldDef(QStringLiteral("Version"), TColumnKind::Text, 20);
    MemUbicacion->AddFieldDef(QStringLiteral("NumeroLote"), TColumnKind::Text, 20);
    MemUbicacion->AddFieldDef(QStringLiteral("Ubicacion"), TColumnKind::Text, 20);
    MemUbicacion->AddFieldDef(QStringLiteral("Existencias"), TColumnKind::Float);
    DSUbicacion = fuente("DSUbicacion", MemUbicacion);
    DBGridUbicaciones = rejilla(TabUbicaciones, "DBGridUbicaciones", DSUbicacion,
                                {Columna("CodigoAlmacen", QStringLiteral("Almacén"), 60, true),
                                 Columna("NombreAlmacen", QStringLiteral("Nombre Almacén"), 180, true),
                                 Columna("Ubicacion", QStringLiteral("Ubicación"), 100, true),
                                 Columna("NumeroLote", QStringLiteral("Número Lote/Serie"), 140, true),
                                 Columna("Existencias", QStringLiteral("Existencias"), 90, true)});
    (new QVBoxLayout(TabUbicaciones))->addWidget(DBGridUbicaciones);

    // Warehouses by lots: the columns of the lots come with the item.
    qAlmacenLote = new fw::dataset::TMemDataSet(this);
    // No fields are defined here: CargarStockAlmacenLote defines them anew at each load, because
    // their number depends on the item's lots.
    qAlmacenLote->setObjectName(QStringLiteral("qAlmacenLote"));
    DSAlmacenLote = fuente("DSAlmacenLote", qAlmacenLote);
    // These three columns are the fixed part of the grid. CargarStockAlmacenLote keeps the first
    // three and adds the lots after them, so a new fixed column means changing that count too.
    DBGAlmacenLote = rejilla(TabAlmacenLote, "DBGAlmacenLote", DSAlmacenLote,
                             {Columna("Codigo", QStringLiteral("Alm."), 50, true),
                              Columna("Nombre", QStringLiteral("Nombre"), 160, true),
                              Columna("StockAlmacen", QStringLiteral("Stock Alm."), 80, true)});
    (new QVBoxLayout(TabAlmacenLote))->addWidget(DBGAlmacenLote);

    StringGridVersiones = new QTableWidget(TabVersiones);
    StringGridVersiones->setObjectName(QStringLiteral("StringGridVersiones"));
    StringGridVersiones->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The headers are hidden because CargarVersiones writes the titles into row 0 as ordinary
    // cells.
    StringGridVersiones->horizontalHeader()->hide();
    StringGridVersiones->verticalHeader()->hide();
    if (auto* r = qobject_cast<QGridLayout*>(TabVersiones->layout()))
        r->addWidget(StringGridVersiones, 0, 2);
}

// ------------------------------------------------------------ duplication

QList<QPair<QString, QString>> TfALMAARTI::TablasDuplicacion()
{
    // Pairs each table with the column that holds the item's code. In GRANTAB that column is a key
    // shared with other kinds of record, which is why DuplicarArticulo narrows that table further
    // by NombreTabla.
    return {{QStringLiteral("ARTICULO"), QStringLiteral("Codigo")},
            {QStringLiteral("DESARTIC"), QStringLiteral("CodigoArticulo")},
            {QStringLiteral("ALMACEN"), QStringLiteral("CodigoArticulo")},
            {QStringLiteral("TARIFA"), QStringLiteral("CodigoArticulo")},
            {QStringLiteral("EQVARTIC"), QStringLiteral("CodigoArticulo")},
            {QStringLiteral("ECOARTIC"), QStringLiteral("CodigoArticulo")},
            {QStringLiteral("GRANTAB"), QStringLiteral("ClaveTabla")}};
}

// Each table's rows of the item are inserted again with the new code in the
// key column, the code bound. One transaction: an item half copied (the
// record without its tariffs, say) would pass for a finished one.
bool TfALMAARTI::DuplicarArticulo(const QString& Origen, const QString& Nuevo, QString& Motivo)
{
    fw::db::TDbConnection* c = consultasAlmacen::ConexionEmpresa();
    if (!c || !ModuloDatos) {
        Motivo = QStringLiteral("Sin conexión con la base de datos de la empresa.");
        return false;
    }
    // From here on every early return must roll back first, or the connection would be left with a
    // transaction open.
    if (!c->BeginTransaction()) {
        Motivo = QStringLiteral("No es posible iniciar la transacción.");
        return false;
    }
    for (const auto& [tabla, clave] : TablasDuplicacion()) {
        // The column list comes from the data module, so the copy follows the table's columns as
        // that module reports them and no list is kept here.
        const QStringList campos =
            ModuloDatos->GetClausulaSELECTTabla(tabla, QString()).split(u',', Qt::SkipEmptyParts);
        // Without the key column in the list there would be no place to put the new code, and the
        // rows would be inserted under no item or the old one. The copy stops and gives the
        // table's name as the reason.
        if (campos.isEmpty() || !campos.contains(clave, Qt::CaseInsensitive)) {
            c->Rollback();
            Motivo = tabla;
            return false;
        }
        QStringList seleccion;
        for (const QString& campo : campos) {
            // Column names cannot be bound as parameters and go into the statement as text, so
            // each one must first pass as a plain SQL identifier.
            if (!fw::db::EsIdentificadorSQL(campo)) {
                c->Rollback();
                Motivo = tabla;
                return false;
            }
            // The key column is replaced by a parameter and the others are copied as they are. For
            // ARTICULO with the columns Codigo,Nombre the statement becomes INSERT INTO ARTICULO
            // (Codigo,Nombre) SELECT ?,Nombre FROM ARTICULO WHERE Codigo = ?.
            seleccion << (campo.compare(clave, Qt::CaseInsensitive) == 0 ? QStringLiteral("?") : campo);
        }
        QString sentencia = QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" (") + campos.join(u',')
                            + QStringLiteral(") SELECT ") + seleccion.join(u',') + QStringLiteral(" FROM ") + tabla
                            + QStringLiteral(" WHERE ") + clave + QStringLiteral(" = ?");
        // The order follows the question marks in the text: the new code stands in the select
        // list, which comes before the old code in the condition.
        QVariantList valores{Nuevo, Origen};
        if (tabla == QLatin1String("GRANTAB")) {
            // Adds a third parameter, so its value must be appended last. Without it, rows of
            // other tables that happen to have the same key would be copied as well.
            sentencia += QStringLiteral(" AND NombreTabla = ?");
            valores << QStringLiteral("ARTICULO");
        }
        // In SQL an INSERT from a SELECT that finds no rows is not an error, so an item without
        // tariffs, for instance, simply goes on to the next table.
        const fw::db::TDbResult r = c->Exec(sentencia, valores);
        if (!r.Ok()) {
            c->Rollback();
            Motivo = tabla + QStringLiteral(": ") + r.Error.Text;
            return false;
        }
    }
    // Until this succeeds none of the copied rows is permanent; a failed commit is rolled back and
    // reported like a failed statement.
    if (!c->Commit()) {
        c->Rollback();
        Motivo = QStringLiteral("No es posible confirmar la transacción.");
        return false;
    }
    return true;
}

// True means refused, and the user has already been told, so callers just return. Callers test it
// last among their conditions, so that the notice does not appear when there was nothing to act on
// anyway.
bool TfALMAARTI::SinDerechoEscritura()
{
    // The copy of an item, the quick movements, a lot's location, the
    // picture and the analysis groups copied or deleted over many items write
    // round the dataset (statements, the warehouse routine): the right on
    // the window guards them as it guards the dataset.
    if (Table1->ReadOnly()
        || (ModuloDatos
            && ModuloDatos->TipoAccesoPrograma(TModuloDatos::CodigoUsuarioActual(), Titulo(),
                                               QStringLiteral("Silenciosa"))
                   == QLatin1String("Solo Lectura"))) {
        MensajeAviso(kSinAutorizacion);
        return true;
    }
    return false;
}

// Asks for the new code, checks that it is free, copies the item with DuplicarArticulo and moves
// the window to the copy. EstaDuplicando is up from the prompt until the copy has been found, and
// each way out of the block lowers it.
void TfALMAARTI::pbDuplicarClick(QObject*)
{
    Proteger([this] {
        // The copy reads the rows stored in the database, so it starts in browse state only:
        // changes still being typed would not be in it.
        if (TModuloDatos::EsTablaVacia(Table1) || Table1->State() != fw::dataset::TDataSetState::dsBrowse)
            return;
        if (SinDerechoEscritura())
            return;
        EstaDuplicando = true;
        const QString origen = Table1->FieldByName(QStringLiteral("Codigo"))->AsString();
        // The prompt starts from the current code. Confirmed unchanged, it is caught by the count
        // below, since the item itself already has it.
        QString nuevo = origen;
        MensajePedirDato(QStringLiteral("Introduzca el nuevo Código de Artículo"), nuevo);
        nuevo = nuevo.trimmed();
        // An empty answer is also a cancelled prompt: nothing to copy to.
        if (nuevo.isEmpty()) {
            EstaDuplicando = false;
            return;
        }
        // Asked before anything is written, so that a code in use gets its own notice instead of a
        // database error from the middle of the copy.
        if (consultasAlmacen::Valor(this, QStringLiteral("SELECT COUNT(*) FROM ARTICULO WHERE Codigo = ?"), {nuevo})
                .toInt()
            > 0) {
            MensajeAviso(kYaExisteInicio + nuevo + kYaExisteFin);
            EstaDuplicando = false;
            return;
        }
        MostrarMensajeProgreso(QStringLiteral("ON"), QStringLiteral("Duplicación de artículo"),
                               QStringLiteral("Duplicando..."), QString());
        // On failure this holds the table where the copy stopped, followed by the database's text
        // when a statement failed, or a sentence about the connection or the transaction.
        QString motivo;
        const bool copiado = DuplicarArticulo(origen, nuevo, motivo);
        MostrarMensajeProgreso(QStringLiteral("OFF"), QString(), QString(), QString());
        if (!copiado) {
            MensajeAviso(QStringLiteral("¡No ha sido posible duplicar el artículo! Motivo: ") + motivo);
            EstaDuplicando = false;
            return;
        }
        // The copy was written by statements that bypass Table1, so the table has to be read again
        // before FindKey can be expected to find the new row.
        if (TfGENEINIC* servicios = Servicios())
            servicios->RefrescarTablasForm(this, QStringLiteral("Apertura/Cierre"));
        else
            Table1->Refresh();
        Table1->FindKey({nuevo});
        // Lowered before the details are loaded, so that they load as for any other item.
        EstaDuplicando = false;
        ActualizarDetallesArticulo();
    });
    // Lowered once more outside the block: an exception inside skips the resets there, and the
    // flag must not stay up if Proteger then returns here.
    EstaDuplicando = false;
}

// ------------------------------------------------------------ quick movements

QString TfALMAARTI::DefinicionCamposMovimiento(const QString& Tipo) const
{
    // Describes the form's fields as entries separated by semicolons, each with name, type, size
    // and, for some, a table after an empty place. An inventory movement with all the controls off
    // gives "Cantidad,ftFloat,0;Precio,ftFloat,0;Observaciones,ftString,30". The names must be the
    // ones pbGenerarMovimientoClick gives defaults for and reads back.
    const bool compra = Tipo == QLatin1String("EC");
    QString lista;
    if (ControlActivo("ControlAlmacenes"))
        lista += QStringLiteral("CodigoAlmacen,ftString,8,,NALMACEN;");
    lista += QStringLiteral("Cantidad,ftFloat,0;Precio,ftFloat,0;");
    if (compra)
        lista += QStringLiteral("CodigoProveedor,ftInteger,0,,PROVEEDR;NumeroDocumento,ftInteger,0;"
                                "LineaDocumento,ftSmallInt,0;");
    if (ControlActivo("ControlUbicaciones"))
        lista += QStringLiteral("Ubicacion,ftString,20;");
    // The lot as wide as the movement's own column.
    if (ControlActivo("ControlNumeroLote"))
        lista += QStringLiteral("NumeroLote,ftString,20;FechaCaducidad,ftDateTime,0;");
    if (ControlActivo("ControlVersion"))
        lista += QStringLiteral("Version,ftString,20;");
    // The remarks close the list without a semicolon, and they are always present, so the optional
    // fields before them can all end in one.
    return lista + QStringLiteral("Observaciones,ftString,30");
}

// One handler serves both kinds of quick movement. It builds the form's definition and defaults,
// shows it, turns the answer into a TDatosMovimiento and leaves the storing to the warehouse
// module.
void TfALMAARTI::pbGenerarMovimientoClick(QObject* Sender)
{
    Proteger([&] {
        if (!MDAlmacen || TModuloDatos::EsTablaVacia(Table1) || SinDerechoEscritura())
            return;
        // Only the inventory button gives "I"; any other sender is taken as a purchase entry,
        // "EC".
        const QString tipo = Sender == pbGenerar2_MovimientoI ? QStringLiteral("I") : QStringLiteral("EC");
        const bool compra = tipo == QLatin1String("EC");
        const QString codigo = Table1->FieldByName(QStringLiteral("Codigo"))->AsString();
        // The defaults follow the same conditions and the same order as
        // DefinicionCamposMovimiento; a field added there needs its line here.
        QStringList defectos;
        if (ControlActivo("ControlAlmacenes"))
            defectos << QStringLiteral("CodigoAlmacen=");
        defectos << QStringLiteral("Cantidad=");
        // A purchase proposes the item's purchase price, an inventory movement its average price.
        // The average is written with the regional decimal separator because NumeroParametro reads
        // the answer that way: where the point marks thousands, an unconverted "12.5" would come
        // back as 125.
        defectos << QStringLiteral("Precio=")
                        + (compra ? Table1->FieldByName(QStringLiteral("PrecioCompra"))->AsString()
                                  : QString::number(MDAlmacen->PrecioMedio(codigo), 'g', 15)
                                        .replace(u'.', fw::AjustesRegionales().SeparadorDecimal));
        if (compra)
            defectos << QStringLiteral("CodigoProveedor=") + Table1->FieldByName(QStringLiteral("CodigoProveedor"))->AsString()
                     << QStringLiteral("NumeroDocumento=") << QStringLiteral("LineaDocumento=");
        if (ControlActivo("ControlUbicaciones"))
            defectos << QStringLiteral("Ubicacion=");
        if (ControlActivo("ControlNumeroLote"))
            defectos << QStringLiteral("NumeroLote=") << QStringLiteral("FechaCaducidad=");
        if (ControlActivo("ControlVersion"))
            defectos << QStringLiteral("Version=");
        defectos << QStringLiteral("Observaciones=");
        const QString parametros =
            QStringLiteral("Titulo=")
            + (compra ? QStringLiteral("Cumplimentar Entrada de Compras")
                      : QStringLiteral("Cumplimentar Movimiento de Inventario"))
            + QStringLiteral("\r\nDefinicionCampos=") + DefinicionCamposMovimiento(tipo);
        const std::optional<QString> respuesta =
            PuertaPantallas().MantenimientoRegistro(parametros, defectos.join(QStringLiteral("\r\n")));
        // No answer and a blank answer both end here, with nothing stored.
        if (!respuesta || respuesta->trimmed().isEmpty())
            return;
        const QString r = *respuesta;
        TDatosMovimiento d;
        d.CodigoArticulo = codigo;
        d.TipoMovimiento = tipo;
        d.Fecha = TModuloDatosModulo::Hoy().date();
        d.Hora = QTime::currentTime();
        // The supplier and the document belong to the purchase form alone; in an inventory
        // movement these names are not among the fields, and empty text is read as 0.
        d.CodigoCuenta = EnteroParametro(r, "CodigoProveedor");
        d.CodigoAlmacen = Parametro(r, "CodigoAlmacen");
        d.Cantidad = NumeroParametro(r, "Cantidad");
        d.Precio = NumeroParametro(r, "Precio");
        // The product is taken in long double and rounded once, to the decimals of the base
        // currency: 3 units at 1.234 are 3.702, stored as 3.70 with two decimals.
        d.Importe = RedondearDecimales(TModuloDatos::DecimalesMonedaBase,
                                           static_cast<long double>(d.Precio) * d.Cantidad);
        d.NumeroDocumento = EnteroParametro(r, "NumeroDocumento");
        d.LineaDocumento = EnteroParametro(r, "LineaDocumento");
        d.NumeroLote = Parametro(r, "NumeroLote");
        QDate caducidad;
        // An empty or unreadable expiry leaves the field as TDatosMovimiento creates it; a valid
        // one is stored at midnight.
        if (fw::LeerFechaRegional(Parametro(r, "FechaCaducidad").trimmed(), caducidad) && caducidad.isValid())
            d.FechaCaducidad = QDateTime(caducidad, QTime(0, 0));
        d.Version = Parametro(r, "Version");
        d.Observaciones = Parametro(r, "Observaciones");
        d.Ubicacion = Parametro(r, "Ubicacion");
        int numero = 0;
        QString error;
        // A refused movement is told: the user believes it stored otherwise.
        if (!MDAlmacen->InsertarMovimiento(d, QString(), numero, error) && !error.isEmpty())
            MensajeAviso(error);
    });
}

// ------------------------------------------------------------ the views of the tab shown

void TfALMAARTI::ActualizarVistasStock()
{
    // Loads the view of the visible tab and no other, since each load queries the database. On a
    // tab without a stock view nothing happens.
    QWidget* actual = PageControl1->currentWidget();
    if (actual == TabLotes)
        CargarLotes();
    else if (actual == TabUbicaciones)
        CargarUbicaciones();
    else if (actual == TabAlmacenLote)
        CargarStockAlmacenLote();
    else if (actual == TabVersiones)
        CargarVersiones();
}

// ------------------------------------------------------------ lots

void TfALMAARTI::CargarLotes()
{
    if (!MDAlmacen)
        return;
    // In an insert the table has no row for the item yet, so the code typed in the window is used.
    const QString codigo = CodigoVista(Table1, CodigoArticulo());
    const QDateTime inventario = FechaInventarioArticulo;
    // No inventory: from the lot query's own earliest date.
    QStringList lineas{QStringLiteral("DesdeFecha=")
                           + fw::FechaRegional(inventario.isValid() ? inventario.date() : QDate(1990, 1, 1)),
                       QStringLiteral("HastaFecha=") + fw::FechaRegional(TModuloDatosModulo::Hoy().date())};
    // Passes a stock range open on both sides, so that lots below zero fall within it. Without the
    // mark no range is sent and the loading routine applies its own.
    if (VerLotesconStockNegativo->isChecked())
        lineas << QStringLiteral("DesdeStock=-999999999") << QStringLiteral("HastaStock=999999999");
    // The options travel as Name=value lines joined by line breaks, the form in which the routine
    // receives its dates and stock limits.
    MDAlmacen->CargarDatosMovLote(MovLoteQuery, codigo, lineas.join(QStringLiteral("\r\n")));
}

// Runs for the query's current row and looks up the location and the expiry by item and lot, so
// each row calculated costs two calls to the warehouse module.
void TfALMAARTI::MovLoteCalcFields(QObject*)
{
    if (!MDAlmacen)
        return;
    const QString articulo = MovLoteQuery->FieldByName(QStringLiteral("CodigoArticulo"))->AsString();
    const QString lote = MovLoteQuery->FieldByName(QStringLiteral("NumeroLote"))->AsString();
    // UbicacionLote also hands back the number of the entry movement. It is not needed here;
    // IntroducirlaUbicacin1Click uses it to find the record to change.
    int numero = 0;
    MovLoteQuery->FieldByName(QStringLiteral("UbicacionLote"))->SetAsString(MDAlmacen->UbicacionLote(articulo, lote, numero));
    const QDateTime caducidad = MDAlmacen->FechaCaducidadLote(articulo, lote);
    // A lot without a valid expiry keeps the field unset, and so shows no date.
    if (caducidad.isValid())
        MovLoteQuery->FieldByName(QStringLiteral("FechaCaducidadReal"))->SetAsDateTime(caducidad);
}

// The mark has already changed when this runs, so reloading is enough. The table is refreshed in
// browse state only, which leaves a record being edited alone; the details are reloaded in either
// case.
void TfALMAARTI::VerLotesconStockNegativoClick(QObject*)
{
    Proteger([this] {
        if (Table1->State() == fw::dataset::TDataSetState::dsBrowse && !TModuloDatos::EsTablaVacia(Table1))
            Table1->Refresh();
        ActualizarDetallesArticulo();
    });
}

// The location is that of the lot's latest entry: changed through the
// movement routine, so that the running stock by location follows it.
void TfALMAARTI::IntroducirlaUbicacin1Click(QObject*)
{
    Proteger([this] {
        if (!MDAlmacen || !MovLoteQuery->Active() || MovLoteQuery->IsEmpty() || SinDerechoEscritura())
            return;
        const QString articulo = MovLoteQuery->FieldByName(QStringLiteral("CodigoArticulo"))->AsString();
        const QString lote = MovLoteQuery->FieldByName(QStringLiteral("NumeroLote"))->AsString();
        int numero = 0;
        QString ubicacion = MDAlmacen->UbicacionLote(articulo, lote, numero);
        // Number 0 means that no entry movement was found for the lot, so there is no record on
        // which to put a location.
        if (numero == 0) {
            MensajeAviso(kSinEntrada);
            return;
        }
        MensajePedirDato(QStringLiteral("Introduzca la Ubicación para el Número de Lote/Serie ") + lote
                             + QStringLiteral(":"),
                         ubicacion);
        ubicacion = ubicacion.trimmed();
        if (ubicacion.isEmpty())
            return; // cancelled, or nothing typed
        // The movement is read whole because ModificarMovimiento receives a complete record: a
        // field left out here would reach it empty. The location is not selected, as the typed one
        // takes its place.
        const QList<QVariantList> filas = consultasAlmacen::Filas(
            this,
            QStringLiteral("SELECT CodigoArticulo, Fecha, Hora, TipoMovimiento, CodigoCuenta, CodigoAlmacen, Cantidad, "
                           "Precio, Importe, NumeroDocumento, LineaDocumento, NumeroLote, FechaCaducidad, Version, "
                           "Observaciones FROM MOVIMTO WHERE Numero = ?"),
            {numero});
        if (filas.isEmpty())
            return;
        // The values are taken by position in the SELECT above, from 0 for CodigoArticulo to 14
        // for Observaciones; a column inserted in the middle shifts all those after it.
        const QVariantList& f = filas.first();
        TDatosMovimiento d;
        d.CodigoArticulo = f.value(0).toString();
        d.Fecha = consultasAlmacen::Fecha(f.value(1)).date();
        d.Hora = HoraDeValor(f.value(2));
        d.TipoMovimiento = f.value(3).toString();
        d.CodigoCuenta = f.value(4).toInt();
        d.CodigoAlmacen = f.value(5).toString();
        d.Cantidad = consultasAlmacen::Numero(f.value(6));
        d.Precio = consultasAlmacen::Numero(f.value(7));
        // The amount is copied as stored and not worked out again, so changing the location does
        // not alter a rounded or agreed figure.
        d.Importe = consultasAlmacen::Numero(f.value(8));
        d.NumeroDocumento = f.value(9).toInt();
        d.LineaDocumento = f.value(10).toInt();
        d.NumeroLote = f.value(11).toString();
        d.FechaCaducidad = consultasAlmacen::Fecha(f.value(12));
        d.Version = f.value(13).toString();
        d.Observaciones = f.value(14).toString();
        d.Ubicacion = ubicacion;
        int nuevo = 0;
        QString error;
        // On failure the reason is shown if there is one, and the views are left as they were,
        // without a reload.
        if (!MDAlmacen->ModificarMovimiento(numero, d, nuevo, error)) {
            if (!error.isEmpty())
                MensajeAviso(error);
            return;
        }
        if (Table1->State() == fw::dataset::TDataSetState::dsBrowse)
            Table1->Refresh();
        ActualizarDetallesArticulo();
    });
}

// ------------------------------------------------------------ locations

void TfALMAARTI::CargarUbicaciones()
{
    // The grid is detached while the rows are replaced, so it does not follow the dataset through
    // its closed and half-filled states. It is attached again after the try block, also when
    // loading fails.
    DBGridUbicaciones->SetDataSource(nullptr);
    MemUbicacion->Close();
    MemUbicacion->EmptyDataSet();
    const QString codigo = CodigoVista(Table1, CodigoArticulo());
    const bool almacenes = ControlActivo("ControlAlmacenes");
    const bool versiones = ControlActivo("ControlVersion");
    const bool lotes = ControlActivo("ControlNumeroLote");
    QList<fw::ui::TColumn> columnas = DBGridUbicaciones->Columns();
    // Hides the columns of controls that are off, whose values the query below returns as empty
    // text.
    for (fw::ui::TColumn& c : columnas) {
        if (c.FieldName == QLatin1String("CodigoAlmacen") || c.FieldName == QLatin1String("NombreAlmacen"))
            c.Visible = almacenes;
        else if (c.FieldName == QLatin1String("NumeroLote"))
            c.Visible = lotes;
    }
    DBGridUbicaciones->SetColumns(columnas);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        if (!codigo.isEmpty()) {
            // The list always has five columns in the same positions, with '' for a control that
            // is off, so the loop can read by index. With warehouses alone it is M.CodigoAlmacen,
            // N.Nombre, '', '', M.Ubicacion.
            const QString seleccion =
                (almacenes ? QStringLiteral("M.CodigoAlmacen, N.Nombre") : QStringLiteral("'', ''"))
                + (versiones ? QStringLiteral(", M.Version") : QStringLiteral(", ''"))
                + (lotes ? QStringLiteral(", M.NumeroLote") : QStringLiteral(", ''")) + QStringLiteral(", M.Ubicacion");
            QString sentencia = QStringLiteral("SELECT DISTINCT ") + seleccion + QStringLiteral(" FROM MOVIMTO M");
            // A left join, so that movements whose warehouse has no record in NALMACEN keep their
            // row, without a name.
            if (almacenes)
                sentencia += QStringLiteral(" LEFT JOIN NALMACEN N ON N.Codigo = M.CodigoAlmacen");
            sentencia += QStringLiteral(" WHERE M.CodigoArticulo = ?");
            QVariantList valores{codigo};
            // With a last inventory known, movements before that day are left out; midnight as the
            // limit takes in the whole day of the inventory.
            if (FechaInventarioArticulo.isValid()) {
                sentencia += QStringLiteral(" AND M.Fecha >= ?");
                valores << QDateTime(FechaInventarioArticulo.date(), QTime(0, 0));
            }
            // Sorted by position: location, then warehouse, version and lot. Numbers are used
            // because some of the columns may be constants without a name.
            sentencia += QStringLiteral(" ORDER BY 5, 1, 3, 4");
            bool correcta = false;
            const QList<QVariantList> filas = consultasAlmacen::Filas(this, sentencia, valores, &correcta);
            QList<fw::dataset::TFila> copia;
            CamposCalculados = true;
            for (const QVariantList& f : filas) {
                const QString almacen = f.value(0).toString();
                const QString version = f.value(2).toString();
                const QString lote = f.value(3).toString();
                const QString ubicacion = f.value(4).toString();
                // The stock of a row asked once; the same row again takes it
                // from the last one computed.
                double stock = 0;
                if (codigo == ArticuloGuardado && almacen == AlmacenGuardado && version == VersionGuardada
                    && lote == NumeroLoteGuardado && ubicacion == UbicacionGuardada) {
                    stock = ExistenciasGuardadas;
                } else {
                    stock = MDAlmacen ? MDAlmacen->StockArticulo(codigo, almacen, version, lote, ubicacion) : 0;
                    ArticuloGuardado = codigo;
                    AlmacenGuardado = almacen;
                    VersionGuardada = version;
                    NumeroLoteGuardado = lote;
                    UbicacionGuardada = ubicacion;
                    ExistenciasGuardadas = stock;
                }
                // Places that have been emptied are dropped; a negative stock stays in the list.
                if (stock == 0)
                    continue;
                // Same order as the field definitions of MemUbicacion in CrearVistasStock.
                copia << fw::dataset::TFila{almacen, f.value(1).toString(), version, lote, ubicacion, stock};
            }
            CamposCalculados = false;
            MemUbicacion->SetFilas(copia);
        }
        // Opened even when there is no item code, so that the grid shows an empty list and not the
        // previous item's places.
        MemUbicacion->Open();
    } catch (const std::exception&) {
        // A failure here leaves the view without its rows but does not stop the rest of the
        // window; execution goes on to restore the grid and the cursor.
        fw::dataset::FalloTolerado("loading the item's locations");
    }
    DBGridUbicaciones->SetDataSource(DSUbicacion);
    QApplication::restoreOverrideCursor();
}

// ------------------------------------------------------------ warehouses by lots

void TfALMAARTI::CargarStockAlmacenLote()
{
    fw::db::TDbConnection* c = consultasAlmacen::ConexionEmpresa();
    const QString codigo = CodigoVista(Table1, CodigoArticulo());
    MostrarMensajeProgreso(QStringLiteral("ON"), QStringLiteral("Calculando Stock"), QStringLiteral("Calculando Stock"),
                           QString());
    // Keeps Codigo, Nombre and StockAlmacen and drops the lot columns of the item shown before.
    QList<fw::ui::TColumn> columnas = DBGAlmacenLote->Columns().mid(0, 3);
    DBGAlmacenLote->SetDataSource(nullptr);
    qAlmacenLote->Close();
    qAlmacenLote->EmptyDataSet();
    // The old definitions must go, because each item has its own lots and therefore its own number
    // of fields.
    qAlmacenLote->FieldDefs.clear();
    qAlmacenLote->AddFieldDef(QStringLiteral("Codigo"), TColumnKind::Text, 8);
    qAlmacenLote->AddFieldDef(QStringLiteral("Nombre"), TColumnKind::Text, 40);
    qAlmacenLote->AddFieldDef(QStringLiteral("StockAlmacen"), TColumnKind::Float);
    try {
        if (c && MDAlmacen && !codigo.isEmpty()) {
            const QDateTime inventario = MDAlmacen->FechaUltimoInventario(codigo, TModuloDatosModulo::Hoy());
            QString sentencia = QStringLiteral("SELECT DISTINCT CodigoAlmacen, NumeroLote FROM MOVIMTO WHERE "
                                               "CodigoArticulo = ?");
            QVariantList valores{codigo};
            // The same limit as in the location view, but the date is asked from the warehouse
            // module here, for this item as of today.
            if (inventario.isValid()) {
                sentencia += QStringLiteral(" AND Fecha >= ?");
                valores << QDateTime(inventario.date(), QTime(0, 0));
            }
            // Sorting by lot first sets the order of the columns, since lots are added to the list
            // in the order they are met.
            sentencia += QStringLiteral(" ORDER BY NumeroLote, CodigoAlmacen");
            // Every warehouse and lot of the item at once; a movement without
            // warehouse asks for the lot in all of them.
            const QHash<QString, double> stocks = fw::funciones::fnTalven_StockAlmacenesLotes(*c, codigo);
            // A pair missing from the hash counts as 0, the default of QHash::value.
            auto stock = [&](const QString& Almacen, const QString& Lote) {
                return Almacen.isEmpty() ? fw::funciones::fnTalven_Stock(*c, codigo, Almacen, QString(), Lote)
                                         : stocks.value(fw::funciones::ClaveAlmacenLote(Almacen, Lote));
            };
            QStringList lotes;
            for (const QVariantList& f : consultasAlmacen::Filas(this, sentencia, valores)) {
                const QString lote = f.value(1).toString();
                // Movements without a lot get no column, and a lot already accepted is not tested
                // again for its other warehouses.
                if (lote.trimmed().isEmpty() || lotes.contains(lote))
                    continue;
                // One warehouse with stock is enough to show the lot. With 5 in one and -5 in
                // another it still gets its column, because the warehouses are tested one by one
                // and not added up.
                if (stock(f.value(0).toString(), lote) != 0)
                    lotes << lote;
            }
            for (int i = 0; i < lotes.size(); ++i) {
                // Fields are named by position, so the third lot is StockLote2, and the lot's own
                // text is used just as the title. Whatever characters a lot number contains, the
                // field name stays regular.
                const QString campo = QStringLiteral("StockLote%1").arg(i);
                qAlmacenLote->AddFieldDef(campo, TColumnKind::Float);
                fw::ui::TColumn col = Columna("", lotes.at(i), 64, true);
                col.FieldName = campo;
                columnas << col;
            }
            QList<fw::dataset::TFila> filas;
            // Lists the warehouses in which the item has an ALMACEN record. One that appears in
            // movements alone can bring in a lot column but gets no row.
            for (const QVariantList& a : consultasAlmacen::Filas(
                     this,
                     QStringLiteral("SELECT N.Codigo, N.Nombre FROM NALMACEN N JOIN ALMACEN A ON A.CodigoAlmacen = "
                                    "N.Codigo AND A.CodigoArticulo = ? ORDER BY N.Codigo"),
                     {codigo})) {
                const QString almacen = a.value(0).toString();
                // The warehouse total is asked for separately and is not the sum of the lot
                // columns, so it can differ from them, for instance through movements without a
                // lot.
                fw::dataset::TFila fila{almacen, a.value(1).toString(),
                                        fw::funciones::fnTalven_StockAlmacen(*c, codigo, almacen)};
                // Adds one value per lot in the order in which the fields were defined; with two
                // lots the row has five values, three fixed and two for the lots.
                for (const QString& lote : lotes)
                    fila << stock(almacen, lote);
                filas << fila;
            }
            qAlmacenLote->SetFilas(filas);
        }
        qAlmacenLote->Open();
        // Done after opening, over the fields the dataset then has, so that the total and all the
        // lot columns share one number format.
        for (fw::dataset::TField* f : qAlmacenLote->Fields())
            if (f->DataType() == TColumnKind::Float)
                f->DisplayFormat = QStringLiteral("#,###.##");
    } catch (const std::exception&) {
        fw::dataset::FalloTolerado("loading the item's stock by warehouse and lot");
    }
    DBGAlmacenLote->SetDataSource(DSAlmacenLote);
    // The column list is set last, when the fields it names exist. After a failure it holds the
    // fixed columns and any lots added before it.
    DBGAlmacenLote->SetColumns(columnas);
    MostrarMensajeProgreso(QStringLiteral("OFF"), QString(), QString(), QString());
}

// ------------------------------------------------------------ versions

void TfALMAARTI::CargarVersiones()
{
    const QString codigo = CodigoVista(Table1, CodigoArticulo());
    QStringList versiones;
    // In an empty table there is no row to read the versions from, and the grid is left with its
    // titles.
    if (!TModuloDatos::EsTablaVacia(Table1))
        versiones = Table1->FieldByName(QStringLiteral("OtrasVersiones"))
                        ->AsString()
                        .split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // Text ending in a line break yields an empty last piece: "V1", break, "V2", break splits into
    // V1, V2 and "", and the last is removed. The pattern tries the two-character break first, so
    // it counts as one.
    if (!versiones.isEmpty() && versiones.last().isEmpty())
        versiones.removeLast();
    // Clearing deletes the cells, the titles in row 0 included, which is why they are written
    // again at each load.
    StringGridVersiones->clear();
    StringGridVersiones->setColumnCount(2);
    // One row for the titles and one per version, with at least two in all: three versions make
    // four rows, none still makes two.
    StringGridVersiones->setRowCount(qMax(2, static_cast<int>(versiones.size()) + 1));
    StringGridVersiones->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Versión")));
    StringGridVersiones->setItem(0, 1, new QTableWidgetItem(QStringLiteral("Existencias")));
    for (int i = 0; i < versiones.size(); ++i) {
        const QString version = versiones.at(i);
        // A blank line in the middle is skipped but keeps its row empty, since the row depends on
        // the position in the text and not on the versions shown.
        if (version.trimmed().isEmpty())
            continue;
        QString texto;
        // Without the warehouse module the version is still listed, with a stock of 0.
        FormatearNumero(1, MDAlmacen ? MDAlmacen->StockVersion(codigo, version) : 0.0, texto);
        // The table widget takes ownership of the items, so they are not deleted here; the clear
        // at the next load does it.
        StringGridVersiones->setItem(i + 1, 0, new QTableWidgetItem(version));
        StringGridVersiones->setItem(i + 1, 1, new QTableWidgetItem(texto));
    }
}
