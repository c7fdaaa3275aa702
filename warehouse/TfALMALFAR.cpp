// The item cards listing.
#include "warehouse/TfALMALFAR.h"

#include "common/services/TfGENEINIC.h"
#include "data/ContextoDatos.h"
#include "data/TEstructurasTablas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBQuery.h"
#include "data/TZRBTable.h"
#include "platform/dataset/FallosTolerados.h"
#include "printing/TfVAZEROVE.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QRegularExpression>

namespace tfAlmaLfar {

// Stands for an open upper end of the range: as many letters z as the edits admit characters. A
// code that the database sorts after it stays out of the listing.
const QString kHastaDefecto = QString(30, u'z');
// The order matters. Joined with ';' these are the fields asked of MirarRegistroResponsabilidad,
// and answer i is stored in the column named at position i. Each name must also be a column in
// DefinicionCabecera.
const QStringList kResponsabilidad{QStringLiteral("RealizadoPor"),       QStringLiteral("FechaRealizacion"),
                                   QStringLiteral("AprobadoPor"),        QStringLiteral("FechaAprobacion"),
                                   QStringLiteral("NombreRealizadoPor"), QStringLiteral("NombreAprobadoPor")};

// The columns of ARTICULO as the structure files give them, each line
// without the table's name ("Codigo/ftString/30").
QStringList CamposArticulo()
{
    QStringList campos;
    TfGENEINIC* servicios = TfGENEINIC::Instancia();
    if (!servicios)
        return campos;
    TEstructurasTablas& estructuras = servicios->EstructurasTablas();
    const QString script = estructuras.GetScriptCfgTabla(QStringLiteral("ARTICULO"),
                                                         estructuras.GetArchivoCfgEstandar(), QStringLiteral("Campos"));
    // The pattern takes either kind of line ending, and the empty parts are dropped, so a closing
    // line break yields no field.
    for (const QString& linea : script.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
        // "ARTICULO/C/n/Nombre/ftTipo/L/*"
        const QStringList partes = linea.split(u'/');
        // A line such as "ARTICULO/C/1/Codigo/ftString/30" becomes "Codigo/ftString/30". The size
        // is checked first because at(5) on a shorter list is an invalid access.
        if (partes.size() >= 6 && partes.at(1) == QLatin1String("C"))
            campos << partes.at(3) + u'/' + partes.at(4) + u'/' + partes.at(5);
    }
    return campos;
}

} // namespace tfAlmaLfar

// Builds the two range fields, lets FormCreate run and only then applies the static presets, so
// that a preset range is the last thing written to the edits.
TfALMALFAR::TfALMALFAR(QWidget* Parent)
    : TfListadoAlmacen(QStringLiteral("fALMALFAR"), Titulo(), QStringLiteral("Ficha Articulo"), Parent)
{
    EditDesdeArticulo = AgregarCampo("EditDesdeArticulo", QStringLiteral("Desde Artículo"), QString());
    EditHastaArticulo = AgregarCampo("EditHastaArticulo", QStringLiteral("Hasta"), tfAlmaLfar::kHastaDefecto);
    EditDesdeArticulo->setMaxLength(30);
    EditHastaArticulo->setMaxLength(30);
    FormCreate();
    // One preset end is enough to replace both edits. With only the lower one given the upper edit
    // becomes empty, which PrepararDatosListado reads as kHastaDefecto.
    if (!DesdeArticuloFicha.isEmpty() || !HastaArticuloFicha.isEmpty()) {
        EditDesdeArticulo->setText(DesdeArticuloFicha);
        EditHastaArticulo->setText(HastaArticuloFicha);
    }
    DesdeArticuloFicha.clear();
    HastaArticuloFicha.clear();
    ImpresionDirecta = ImpresionDirectaFicha;
    if (ImpresionDirecta) {
        VisualizacionPrevia->setChecked(false);
        // Queued so that listing and closing run from the event loop, once the constructor has
        // returned and the caller holds the window. With this as context the call is dropped if
        // the window is destroyed before.
        QMetaObject::invokeMethod(
            this,
            [this] {
                pbListarClick(pbListar);
                ImpresionDirectaFicha = false;
                Cerrar();
            },
            Qt::QueuedConnection);
    }
}

QStringList TfALMALFAR::CamposEspecificaciones()
{
    return {QStringLiteral("CodigoArticulo/ftString/30"),   QStringLiteral("Linea/ftSmallint/0"),
            QStringLiteral("LineaMemo/ftSmallint/0"),       QStringLiteral("CodigoEspecificacion/ftString/30"),
            QStringLiteral("Descripcion/ftString/100"),     QStringLiteral("DescripcionAmpliada/ftMemo/0"),
            QStringLiteral("Valor/ftMemo/0"),               QStringLiteral("ClavePictograma/ftString/136"),
            QStringLiteral("ValorAmpliado/ftMemo/0")};
}

// The item's own columns as the catalog gives them (none, and no listing,
// when it cannot be read) and who made and approved the record.
QString TfALMALFAR::DefinicionCabecera() const
{
    QStringList campos = tfAlmaLfar::CamposArticulo();
    if (campos.isEmpty())
        return QString();
    campos << QStringLiteral("RealizadoPor/ftString/10") << QStringLiteral("FechaRealizacion/ftDateTime/0")
           << QStringLiteral("AprobadoPor/ftString/10") << QStringLiteral("FechaAprobacion/ftDateTime/0")
           << QStringLiteral("NombreRealizadoPor/ftString/40") << QStringLiteral("NombreAprobadoPor/ftString/40");
    // The index on Codigo is the same column that CamposMaestros names, through which the lines
    // are tied to their card.
    return Definicion(QStringLiteral("Tabla Temporal"), campos, QStringLiteral("Codigo"));
}

QString TfALMALFAR::DefinicionLineas() const
{
    return Definicion(QStringLiteral("Tabla Temporal 1"), CamposEspecificaciones(), IndiceLineas());
}

// Fills both tables, one card at a time with its lines. It fails only without a data module or
// without the item query; a cancelled listing returns true with the cards loaded so far.
bool TfALMALFAR::PrepararDatosListado(TfVAZEROVE& Impresion)
{
    if (!ModuloDatos)
        return false;
    TZRBTable& fichas = *Impresion.Temporal;
    // Both tables are emptied first, or a second listing from the same window would add its rows
    // to those of the first.
    fichas.EmptyTable();
    Impresion.LTemporal->EmptyTable();
    const QString hasta = EditHastaArticulo->text().isEmpty() ? tfAlmaLfar::kHastaDefecto : EditHastaArticulo->text();
    auto articulos = Consulta(QStringLiteral("SELECT * FROM ARTICULO WHERE Codigo >= ? AND Codigo <= ? ORDER BY Codigo"),
                              {EditDesdeArticulo->text(), hasta});
    if (!articulos)
        return false;
    for (articulos->First(); !articulos->Eof(); articulos->Next()) {
        // Lets a pending click on cancel be handled before ListadoCancelado is asked. The check
        // sits between items, so a cancel does not cut an item's lines short.
        QCoreApplication::processEvents();
        if (ListadoCancelado())
            break;
        fichas.Append();
        for (const QString& nombre : articulos->FieldNames())
            AsignarSiExiste(fichas, nombre, articulos->FieldByName(nombre)->Value());
        const QString codigo = articulos->FieldByName(QStringLiteral("Codigo"))->AsString();
        const QVariant responsables = ModuloDatos->MirarRegistroResponsabilidad(
            QStringLiteral("ARTICULO"), codigo + u'|', tfAlmaLfar::kResponsabilidad.join(u';'));
        const QVariantList valores = responsables.toList();
        // Bounded by both lists, so a short or empty answer leaves the remaining columns
        // unassigned instead of reading past its end.
        for (int i = 0; i < tfAlmaLfar::kResponsabilidad.size() && i < valores.size(); ++i)
            fw::dataset::MejorEsfuerzo("a responsibility field of an item card",
                                       [&] { Asignar(fichas, tfAlmaLfar::kResponsabilidad.at(i), valores.at(i)); });
        fichas.Post();
        CargarEspecificaciones(Impresion, codigo);
    }
    fichas.First();
    return true;
}

void TfALMALFAR::CargarEspecificaciones(TfVAZEROVE& Impresion, const QString& CodigoArticulo)
{
    TZRBTable& lineas = *Impresion.LTemporal;
    auto q = Consulta(QStringLiteral("SELECT * FROM SPECTECD WHERE NombreTabla = ? AND ClaveTabla = ? ORDER BY Linea"),
                      {QStringLiteral("ARTICULO"), CodigoArticulo});
    if (!q)
        return;
    int k = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        ++k;
        lineas.Append();
        // The stored Linea is not copied because the row is renumbered below as 2k - 1, which
        // leaves the even number free for the separating row.
        for (const QString& nombre : q->FieldNames())
            if (nombre.compare(QLatin1String("Linea"), Qt::CaseInsensitive) != 0)
                AsignarSiExiste(lineas, nombre, q->FieldByName(nombre)->Value());
        lineas.FieldByName(QStringLiteral("CodigoArticulo"))->SetAsString(CodigoArticulo);
        lineas.FieldByName(QStringLiteral("Linea"))->SetAsInteger(2 * k - 1);
        lineas.FieldByName(QStringLiteral("LineaMemo"))->SetAsInteger(0);
        lineas.Post();
        // This row carries just the key columns. It needs the article code as well, since
        // CodigoArticulo opens the index and links the row to its card.
        lineas.Append();
        lineas.FieldByName(QStringLiteral("CodigoArticulo"))->SetAsString(CodigoArticulo);
        lineas.FieldByName(QStringLiteral("Linea"))->SetAsInteger(2 * k);
        lineas.FieldByName(QStringLiteral("LineaMemo"))->SetAsInteger(0);
        lineas.Post();
    }
}
