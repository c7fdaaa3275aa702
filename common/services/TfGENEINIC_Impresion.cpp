// Printing around the common services: the choice of a print template with
// the printer kept for it on this workstation, a tree view printed as text
// or as the picture of its visible area, finding a tree node by its text,
// and the registration of outside components, which this system does not
// need.
#include "common/services/Aspecto.h"
#include "common/services/RutinasServicios.h"
#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"

#include <QMargins>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace geneinicImpresion {

// The nodes of a tree in index order: depth first, each before its children.
QList<QTreeWidgetItem*> Nodos(const QTreeWidget* Arbol)
{
    QList<QTreeWidgetItem*> nodos;
    // The iterator's constructor takes a non-const tree, hence the cast; nothing here changes the
    // tree. The list holds the tree's own items, so it is valid only until nodes are removed.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(Arbol)); *it; ++it)
        nodos << *it;
    return nodos;
}

} // namespace geneinicImpresion

// The result is the template code and the printer joined by "|", as in "F01|Laser2", the code
// alone when no printer name is known, or the word "Cancelar".
QString TfGENEINIC::SeleccionarImpreso(const QString& TipoDocumento)
{
    // Without the data module the answer is the same word as a user's cancel, so the caller has
    // one case to handle.
    if (!ModuloDatos)
        return QStringLiteral("Cancelar");
    QStringList lineas;
    for (const QVariantList& fila :
         ModuloDatos->FilasSentencia(QStringLiteral("SELECT Codigo, Descripcion FROM IMPRESO WHERE TipoDocumento = ? "
                                                    "ORDER BY Codigo"),
                                     {TipoDocumento}))
        lineas << fila.value(0).toString() + QStringLiteral(" - ") + fila.value(1).toString();
    const QString elegido = PuertaPantallas().SeleccionOpciones(
        QStringLiteral("Titulo=Seleccione el impreso\r\nFormato=0,0,300,0"), lineas.join(QStringLiteral("\r\n")));
    if (elegido.isEmpty() || elegido == QLatin1String("Cancelar"))
        return QStringLiteral("Cancelar");
    // Takes the first line of the answer and cuts it at the first " - ", undoing the text built
    // above: "F01 - Factura - A4" gives "F01". A code must therefore not contain " - " itself.
    const QString codigo = elegido.section(QStringLiteral("\r\n"), 0, 0).section(QStringLiteral(" - "), 0, 0);
    const QList<QVariantList> impresoras = ModuloDatos->FilasSentencia(
        QStringLiteral("SELECT IdImpresora FROM QMIMPRES WHERE CodigoImpreso = ? AND IdFromDevice = ? "
                       "ORDER BY IdImpresora"),
        {codigo, NombreEquipoLocal()});
    QString impresora = impresoras.isEmpty() ? QString() : impresoras.first().value(0).toString();
    // The dialog opens only when this template has no row for this workstation. A row with an
    // empty printer does not ask again: the code then goes back alone. The printer chosen here is
    // returned but not stored.
    if (impresoras.isEmpty()) {
        QPrinter dialogo;
        if (!PuertaPantallas().DialogoImpresion(dialogo))
            return QStringLiteral("Cancelar");
        impresora = dialogo.printerName();
    }
    return impresora.isEmpty() ? codigo : codigo + u'|' + impresora;
}

QString TfGENEINIC::TextoImprimirTreeView(const QTreeWidget* TreeView)
{
    QStringList lineas;
    if (!TreeView)
        return QString();
    for (const QTreeWidgetItem* nodo : geneinicImpresion::Nodos(TreeView)) {
        int nivel = 0;
        for (const QTreeWidgetItem* p = nodo->parent(); p; p = p->parent())
            ++nivel;
        // Each root starts with an empty line, so the branches stand apart. A root "Ventas" with a
        // child "A|B" gives "", " - Ventas" and then five spaces followed by " - A, B".
        if (nivel == 0)
            lineas << QString();
        QString texto = nodo->text(0);
        texto.replace(u'|', QStringLiteral(", "));
        lineas << QString(5 * nivel, u' ') + QStringLiteral(" - ") + texto;
    }
    return lineas.join(QStringLiteral("\r\n"));
}

// The question about the visible area comes before the printer dialog, and cancelling that dialog
// prints nothing in either case. Only the answer "SI" prints the picture; with another one the
// whole tree goes out as text, collapsed branches included.
void TfGENEINIC::ImprimirTreeView(QTreeWidget* TreeView, const QString& Parametros)
{
    if (!TreeView)
        return;
    QString respuesta;
    MensajeConfirmacion(QStringLiteral("¿Desea imprimir solo el área visible?"), QStringLiteral("NO"), respuesta);
    QPrinter impresora(QPrinter::HighResolution);
    if (!PuertaPantallas().DialogoImpresion(impresora))
        return;
    if (respuesta == QLatin1String("SI")) {
        const QPixmap imagen = TreeView->viewport()->grab();
        QPainter pintor(&impresora);
        const QRect pagina = pintor.viewport();
        // The picture grows or shrinks to the largest size that fits the page without distortion:
        // 800x400 on a page of 4000x6000 becomes 4000x2000, placed at the top left corner. The
        // painter is declared after the printer, so it ends its work before the printer is
        // destroyed.
        const QSize tamano = imagen.size().scaled(pagina.size(), Qt::KeepAspectRatio);
        pintor.drawPixmap(QRect(pagina.topLeft(), tamano), imagen);
        return;
    }
    QString titulo;
    for (const QString& linea : Parametros.split(QRegularExpression(QStringLiteral("\\r\\n|\\n"))))
        if (linea.startsWith(QLatin1String("Titulo=")))
            titulo = linea.mid(7);
    if (!ModuloDatos)
        return;
    // ImprimirTexto does not receive the QPrinter, so the chosen printer reaches it through this
    // member of the data module. The member is not restored here afterwards.
    if (!impresora.printerName().isEmpty())
        ModuloDatos->ImpresoraActual = impresora.printerName();
    ModuloDatos->ImprimirTexto(TextoImprimirTreeView(TreeView), titulo, QStringLiteral("Margen=5"));
}

bool TfGENEINIC::BuscarNodoTreeView(QTreeWidget* TW, const QString& Texto)
{
    if (!TW)
        return false;
    const QList<QTreeWidgetItem*> nodos = geneinicImpresion::Nodos(TW);
    // The tests run from strict to loose, and each goes over the whole tree before the next
    // begins. Looking for "caja" among "Subcaja", "Caja 2" and "Caja" selects "Caja", although it
    // comes last in the tree.
    const std::function<bool(const QString&)> pasadas[] = {
        [&](const QString& t) { return t.compare(Texto, Qt::CaseInsensitive) == 0; },
        [&](const QString& t) { return t.startsWith(Texto, Qt::CaseInsensitive); },
        [&](const QString& t) { return t.contains(Texto, Qt::CaseInsensitive); },
    };
    for (const auto& coincide : pasadas) {
        for (QTreeWidgetItem* nodo : nodos) {
            if (!coincide(nodo->text(0)))
                continue;
            TW->setCurrentItem(nodo);
            TW->scrollToItem(nodo);
            TW->setFocus();
            return true;
        }
    }
    return false;
}

void TfGENEINIC::SetStandardMargins(QMargins& Margins)
{
    const int m = ScaleValue(3);
    Margins = QMargins(m, m, m, m);
}

// The embedded browser and the libraries these registered on the old
// system need no registration here: the toolkit's own components serve.
void TfGENEINIC::RegistrarBrowser() { }
void TfGENEINIC::RegistrarLibreriaCAPICOM() { }
void TfGENEINIC::RegistrarLibreriaTalvenERPnet() { }
