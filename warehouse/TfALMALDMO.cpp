// The movement document listing.
#include "warehouse/TfALMALDMO.h"

#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBQuery.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "printing/TfVAZEROVE.h"
#include "warehouse/TMDAlmacen.h"

#include <QCoreApplication>
#include <QLineEdit>

// Prepares the listing of warehouse movements within a range of movement numbers and a range of
// articles. The query's rows are copied into the print form's temporary table, whose layout
// CamposTemporal gives. PrepararDatosListado converts the typed numbers without checking them, so
// it counts on ValidarSeleccion having passed first. The constructor's defaults leave both ranges
// wide open, and FormCreate follows once the input fields exist.
TfALMALDMO::TfALMALDMO(QWidget* Parent)
    : TfListadoAlmacen(QStringLiteral("fALMALDMO"), Titulo(), QStringLiteral("Movimiento Almacen"), Parent)
{
    EditDesdeArticulo = AgregarCampo("EditDesdeArticulo", QStringLiteral("Desde Artículo"), QString());
    // Thirty z characters fill the field to its maximum length, to sort after ordinary codes. With
    // the empty lower bound, the default range also takes the movements without article.
    EditHastaArticulo = AgregarCampo("EditHastaArticulo", QStringLiteral("Hasta"), QString(30, u'z'));
    EditDesdeArticulo->setMaxLength(30);
    EditHastaArticulo->setMaxLength(30);
    EditNumeroCopias = AgregarCampo("EditNumeroCopias", QStringLiteral("Nº Copias"), QStringLiteral("1"));
    EditDesdeMovimiento = AgregarCampo("EditDesdeMovimiento", QStringLiteral("Desde Movimiento"), QStringLiteral("0"));
    EditHastaMovimiento =
        AgregarCampo("EditHastaMovimiento", QStringLiteral("Hasta"), QStringLiteral("999999999"));
    FormCreate();
}

QString TfALMALDMO::DesdeMovimiento() const
{
    return EditDesdeMovimiento->text();
}

QString TfALMALDMO::HastaMovimiento() const
{
    return EditHastaMovimiento->text();
}

void TfALMALDMO::SetDesdeMovimiento(const QString& Valor)
{
    // The text is stored as given; ValidarSeleccion is what checks it as a number.
    EditDesdeMovimiento->setText(Valor);
}

void TfALMALDMO::SetHastaMovimiento(const QString& Valor)
{
    EditHastaMovimiento->setText(Valor);
}

bool TfALMALDMO::ValidarSeleccion()
{
    // The checks stop at the first field that fails, so the later ones are not looked at.
    return ValidarEntero(EditDesdeMovimiento->text().trimmed(), QStringLiteral("Desde Movimiento"))
           && ValidarEntero(EditHastaMovimiento->text().trimmed(), QStringLiteral("Hasta Movimiento"))
           && ValidarEntero(EditNumeroCopias->text().trimmed(), QStringLiteral("Numero Copias"));
}

// Each entry reads name/type/size, so NumeroLote/ftString/20 is a text of 20 characters.
// PrepararDatosListado copies query columns by matching name, so a field renamed here no longer
// receives its column.
QStringList TfALMALDMO::CamposTemporal()
{
    // Lots and versions as wide as the movement's own columns.
    return {QStringLiteral("NumeroMovimiento/ftInteger/0"), QStringLiteral("NumeroCopias/ftSmallint/0"),
            QStringLiteral("DescripcionArticulo/ftString/40"), QStringLiteral("CodigoArticulo/ftString/40"),
            QStringLiteral("Fecha/ftDateTime/0"),           QStringLiteral("Hora/ftDateTime/0"),
            QStringLiteral("TipoMovimiento/ftString/3"),    QStringLiteral("DescripcionMovimiento/ftString/30"),
            QStringLiteral("CodigoCuenta/ftInteger/0"),     QStringLiteral("NombreCuenta/ftString/40"),
            QStringLiteral("CodigoAlmacen/ftString/8"),     QStringLiteral("Cantidad/ftFloat/0"),
            QStringLiteral("Precio/ftFloat/0"),             QStringLiteral("Importe/ftFloat/0"),
            QStringLiteral("NumeroDocumento/ftInteger/0"),  QStringLiteral("LineaDocumento/ftSmallint/0"),
            QStringLiteral("NumeroLote/ftString/20"),       QStringLiteral("FechaCaducidad/ftDateTime/0"),
            QStringLiteral("Version/ftString/20"),          QStringLiteral("Observaciones/ftMemo/0"),
            QStringLiteral("StockArticulo/ftFloat/0"),      QStringLiteral("StockAlmacen/ftFloat/0"),
            QStringLiteral("StockLote/ftFloat/0"),          QStringLiteral("StockVersion/ftFloat/0"),
            QStringLiteral("PrecioMedio/ftFloat/0"),        QStringLiteral("Ubicacion/ftString/20")};
}

QString TfALMALDMO::DefinicionCabecera() const
{
    return Definicion(QStringLiteral("Tabla Temporal"), CamposTemporal(), QStringLiteral("NumeroMovimiento"));
}

bool TfALMALDMO::PrepararDatosListado(TfVAZEROVE& Impresion)
{
    // Every bound is a parameter; an empty from-article also takes the
    // movements without article.
    QString sentencia = QStringLiteral(
        "SELECT M.*, A.Descripcion AS DescripcionArticulo, C.Nombre AS NombreCliente, P.Nombre AS NombreProveedor "
        "FROM MOVIMTO M LEFT JOIN CLIENTE C ON M.CodigoCuenta = C.Codigo "
        "LEFT JOIN PROVEEDR P ON M.CodigoCuenta = P.Codigo LEFT JOIN ARTICULO A ON M.CodigoArticulo = A.Codigo "
        "WHERE M.Numero >= ? AND M.Numero <= ? AND ");
    // toInt gives 0 for text that is not a number, which would silently change the range. The
    // default top, 999999999, fits in a 32-bit int.
    QVariantList valores{EditDesdeMovimiento->text().trimmed().toInt(), EditHastaMovimiento->text().trimmed().toInt()};
    const QString desde = EditDesdeArticulo->text();
    const QString hasta = EditHastaArticulo->text();
    // Equal bounds need a single parameter: from A1 to A1 binds the two movement numbers and one
    // A1, while a true range binds four values. The values must keep the order of the
    // placeholders.
    if (desde == hasta) {
        sentencia += QStringLiteral("M.CodigoArticulo = ?");
        valores << desde;
    } else {
        // The outer parentheses are needed because AND binds tighter than OR: without them,
        // movements with no article would be listed whatever their number.
        sentencia += desde.isEmpty() ? QStringLiteral("((M.CodigoArticulo >= ? AND M.CodigoArticulo <= ?) OR "
                                                      "M.CodigoArticulo IS NULL)")
                                     : QStringLiteral("(M.CodigoArticulo >= ? AND M.CodigoArticulo <= ?)");
        valores << desde << hasta;
    }
    sentencia += QStringLiteral(" ORDER BY M.Numero");
    auto movimientos = Consulta(sentencia, valores);
    // A null result means there is no query to read, and the listing stops before the temporary
    // table is touched.
    if (!movimientos)
        return false;
    if (movimientos->IsEmpty()) {
        MensajeInformacion(QStringLiteral("No existen datos para listar"));
        return false;
    }
    TZRBTable& tabla = *Impresion.Temporal;
    tabla.EmptyTable();
    const int copias = EditNumeroCopias->text().trimmed().toInt();
    for (movimientos->First(); !movimientos->Eof(); movimientos->Next()) {
        // Pending events are processed on each row so that a cancel request can arrive during the
        // loop. Cancelling ends the copy, and the method still returns true with the rows copied
        // so far.
        QCoreApplication::processEvents();
        if (ListadoCancelado())
            break;
        // The columns are first copied by name; the assignments after the loop add what has
        // another name in the query, such as Numero, or has to be derived from the movement type.
        tabla.Append();
        for (const QString& nombre : movimientos->FieldNames())
            AsignarSiExiste(tabla, nombre, movimientos->FieldByName(nombre)->Value());
        auto valor = [&](const char* Campo) { return movimientos->FieldByName(QLatin1String(Campo))->AsString(); };
        const QString tipo = valor("TipoMovimiento");
        tabla.FieldByName(QStringLiteral("NumeroCopias"))->SetAsInteger(copias);
        tabla.FieldByName(QStringLiteral("NumeroMovimiento"))->SetAsInteger(movimientos->FieldByName(QStringLiteral("Numero"))->AsInteger());
        Asignar(tabla, QStringLiteral("DescripcionMovimiento"), TMDAlmacen::DescripcionTipoMovimiento(tipo));
        Asignar(tabla, QStringLiteral("DescripcionArticulo"), valor("DescripcionArticulo"));
        // CodigoCuenta is joined to customers and suppliers alike, so account 100 may bring a name
        // from each. The movement type decides which one counts, and a type that is neither leaves
        // the name empty.
        Asignar(tabla, QStringLiteral("NombreCuenta"),
                TMDAlmacen::EsMovimientoProveedor(tipo)  ? valor("NombreProveedor")
                : TMDAlmacen::EsMovimientoCliente(tipo) ? valor("NombreCliente")
                                                        : QString());
        tabla.Post();
    }
    // Appending leaves the table on its last row, so it is moved back to the first for whoever
    // reads it next.
    tabla.First();
    return true;
}
