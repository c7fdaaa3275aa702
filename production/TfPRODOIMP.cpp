// The component tree by implosion: the lines that use an article.
#include "production/TfPRODOIMP.h"

#include "data/TModuloDatos.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "platform/format/Regional.h"
#include "production/ArbolComponentes.h"
#include "production/ConsultasFormularios.h"
#include "production/SelectorCodigo.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

TfPRODOIMP::TfPRODOIMP(QWidget* Parent) : TfFormularioConsulta(QStringLiteral("fPRODOIMP"), Titulo(), QString(), Parent)
{
    auto* raiz = new QVBoxLayout(this);
    auto* cabecera = new QGridLayout();
    EditCodigoArticulo = new produccion::TSelectorCodigo(this);
    EditCodigoArticulo->setObjectName(QStringLiteral("EditCodigoArticulo"));
    EditCodigoArticulo->SetCargador(produccion::ListaArticulos);
    EditDescripcion = new QLineEdit(this);
    EditDescripcion->setObjectName(QStringLiteral("EditDescripcion"));
    EditDescripcion->setReadOnly(true);
    EditCodigoRuta = new QLineEdit(this);
    EditCodigoRuta->setObjectName(QStringLiteral("EditCodigoRuta"));
    EditCodigoRuta->setMaxLength(10);
    cabecera->addWidget(new QLabel(QStringLiteral("Artículo"), this), 0, 0);
    cabecera->addWidget(EditCodigoArticulo, 0, 1);
    cabecera->addWidget(EditDescripcion, 0, 2);
    cabecera->addWidget(new QLabel(QStringLiteral("Ruta"), this), 1, 0);
    cabecera->addWidget(EditCodigoRuta, 1, 1);
    raiz->addLayout(cabecera);
    Outline1 = new QTreeView(this);
    Outline1->setObjectName(QStringLiteral("Outline1"));
    // The view is prepared before any model is attached; ModeloArbol is then filled and emptied by
    // ConstruirArbol while the view keeps pointing at the same model.
    produccion::PrepararVistaArbol(Outline1);
    ModeloArbol = new QStandardItemModel(this);
    Outline1->setModel(ModeloArbol);
    raiz->addWidget(Outline1, 1);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    LetraPequena = PopupMenu1->addAction(QStringLiteral("&Letra Pequeña"));
    LetraPequena->setObjectName(QStringLiteral("LetraPequena"));
    LetraPequena->setCheckable(true);
    Imprimir1 = PopupMenu1->addAction(QStringLiteral("&Imprimir"));
    Imprimir1->setObjectName(QStringLiteral("Imprimir1"));
    connect(LetraPequena, &QAction::triggered, this, [this] { LetraPequenaClick(this); });
    connect(Imprimir1, &QAction::triggered, this, [this] { Imprimir1Click(this); });
    // QTreeView reports the position in viewport coordinates, so the viewport, not the view
    // itself, has to map it to the screen.
    connect(Outline1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(Outline1->viewport()->mapToGlobal(p)); });
    auto* pie = new QHBoxLayout();
    pie->addStretch(1);
    pbSalir = new QPushButton(QStringLiteral("&Salir"), this);
    pbSalir->setObjectName(QStringLiteral("pbSalir"));
    pie->addWidget(pbSalir);
    raiz->addLayout(pie);
    connect(pbSalir, &QPushButton::clicked, this, [this] { pbSalirClick(this); });
    connect(EditCodigoArticulo, &produccion::TSelectorCodigo::Elegido, this, [this] { EditCodigoArticuloClick(this); });
    connect(EditCodigoArticulo->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { EditCodigoArticuloCloseUp(this); });
    connect(EditCodigoRuta, &QLineEdit::editingFinished, this, [this] { EditCodigoRutaExit(this); });
    produccion::AlDobleClic(EditCodigoArticulo, [this] { BuscarDatosDBEdit(EditCodigoArticulo); });
    resize(760, 520);
    // Called last, so whatever it triggers finds the widgets, the model and the connections
    // already in place.
    FormCreate(this);
}

TfPRODOIMP::~TfPRODOIMP() = default;

// Selects the article with the lowest code, then queues the first build for when control returns
// to the event loop. The queued build is skipped if ConstruirArbol has already run by then, so
// opening the form does not read the same tree twice.
void TfPRODOIMP::IniciarSeleccion()
{
    EditCodigoArticulo->SetKeyValue(
        produccion::Fila(QStringLiteral("SELECT Codigo FROM ARTICULO ORDER BY Codigo LIMIT 1"), {})
            .value(QStringLiteral("codigo"))
            .toString()
            .trimmed());
    QTimer::singleShot(0, this, [this] {
        if (fConstrucciones == 0)
            Proteger([this] { ConstruirArbol(); });
    });
}

// Rebuilds the tree from the two edit fields. The list of lines starts with the article itself,
// followed by one line per COMPONEN row that uses it; a second pass reads the texts, and the last
// loop writes each line to both ModeloArbol (screen) and fOutline (printing). Without a connection
// both stay empty.
void TfPRODOIMP::ConstruirArbol()
{
    // Counted before the connection check, so even a build that stops there cancels the one queued
    // by IniciarSeleccion.
    ++fConstrucciones;
    fOutline.Clear();
    ModeloArbol->clear();
    fw::db::TDbConnection* c = produccion::ConexionEmpresa();
    if (!c)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString articulo = EditCodigoArticulo->KeyValue();
    const QString ruta = EditCodigoRuta->text().trimmed();
    struct TLinea {
        QString Articulo, Ruta, Cantidad;
    };
    // This first entry becomes the root and must stay first. Its quantity is fixed at 1, so the
    // quantities below read as the use recorded on each line.
    QList<TLinea> lineas{{articulo, ruta, QStringLiteral("1")}};
    QString sentencia = QStringLiteral("SELECT CodigoArticulo, CodigoRuta, Cantidad FROM COMPONEN WHERE "
                                       "CodigoComponente = ?");
    QVariantList valores{articulo};
    // An empty route adds no condition, so lines that take the article by any route are listed.
    if (!ruta.isEmpty()) {
        sentencia += QStringLiteral(" AND CodigoRutaComponente = ?");
        valores << ruta;
    }
    sentencia += QStringLiteral(" ORDER BY CodigoArticulo, CodigoRuta, NumeroSecuencia");
    c->ReadRows(sentencia, valores, 3, [&](const QVariant* v) {
        // A null quantity shows as "*", which keeps it distinct from a stored 0.
        lineas.append({v[0].toString().trimmed(), v[1].toString().trimmed(),
                       v[2].isNull() ? QStringLiteral("*") : fw::NumeroGeneralRegional(fw::db::NumeroDeValor(v[2]))});
    });
    // The texts of every article shown, read together.
    QHash<QString, QPair<QString, QString>> textos;
    // Codes may repeat, since an assembly can use the article on several lines or routes; the hash
    // still keeps one entry per code.
    QVariantList codigos;
    for (const TLinea& l : lineas)
        codigos << l.Articulo;
    produccion::TLecturasEstructura lecturas(*c);
    lecturas.LeerPorLotes(
        codigos, QStringLiteral("SELECT Codigo, Descripcion, UnidadMedida FROM ARTICULO WHERE Codigo IN (%1)"), 3,
        [&](const QVariant* v) {
            // Keys are lower-cased here and in the lookup below, so a code written in different
            // case in COMPONEN and ARTICULO still finds its texts. Both sides must fold alike.
            textos.insert(v[0].toString().trimmed().toLower(), {v[1].toString().trimmed(), v[2].toString().trimmed()});
        });
    QStandardItem* raiz = nullptr;
    for (const TLinea& l : lineas) {
        // An article with no row in ARTICULO gives two empty strings: its line still appears, with
        // a blank unit and "()".
        const auto [descripcion, unidad] = textos.value(l.Articulo.toLower());
        // Quantity and unit are padded to three characters, and longer values are not cut.
        // Quantity "2" and unit "UD" give "  2UD ", while "1250" simply pushes the rest to the
        // right.
        const QString texto = l.Articulo + u' ' + l.Ruta + QStringLiteral("     ") + l.Cantidad.rightJustified(3)
                              + unidad.leftJustified(3) + QStringLiteral("   (") + descripcion + u')';
        auto* item = new QStandardItem(texto);
        item->setData(l.Articulo + u';' + l.Ruta, Qt::UserRole + 1);
        if (!raiz) {
            fOutline.Add(texto);
            raiz = item;
            ModeloArbol->appendRow(item);
            EditDescripcion->setText(descripcion);
        } else {
            // Index 1 is the root just added to the cleared outline; every other line hangs
            // directly from it.
            fOutline.AddChild(1, texto);
            raiz->appendRow(item);
        }
    }
    Outline1->expandAll();
    QApplication::restoreOverrideCursor();
}

void TfPRODOIMP::pbAplicarClick(QObject*)
{
    Proteger([this] { ConstruirArbol(); });
}

void TfPRODOIMP::EditCodigoArticuloClick(QObject*)
{
    HaHechoClic = true;
    Proteger([this] { ConstruirArbol(); });
}

// Return in the article field builds the tree unless a pick from the list has just done so.
// EditCodigoArticuloClick raises HaHechoClic, and this handler skips one build and lowers it
// again.
void TfPRODOIMP::EditCodigoArticuloCloseUp(QObject*)
{
    if (!HaHechoClic)
        Proteger([this] { ConstruirArbol(); });
    HaHechoClic = false;
}

// Also runs when the route has been cleared, which widens the query back to all routes.
void TfPRODOIMP::EditCodigoRutaExit(QObject*)
{
    Proteger([this] { ConstruirArbol(); });
}

void TfPRODOIMP::LetraPequenaClick(QObject*)
{
    produccion::LetraPequenaArbol(Outline1, LetraPequena->isChecked());
}

void TfPRODOIMP::Imprimir1Click(QObject*)
{
    // Prints the outline kept from the last build, so branches collapsed on screen are still in
    // it.
    Proteger([this] { produccion::ImprimirOutline(fOutline, windowTitle()); });
}

void TfPRODOIMP::pbSalirClick(QObject*)
{
    Cerrar();
}

void TfPRODOIMP::BuscarDatosDBEdit(QObject* Sender)
{
    if (!produccion::EsControl(Sender, EditCodigoArticulo))
        return;
    Proteger([this] {
        // No result from the search leaves the current article selected, and the tree is rebuilt
        // for it all the same.
        if (const std::optional<QString> articulo = produccion::BuscarArticulo())
            EditCodigoArticulo->SetKeyValue(*articulo);
        ConstruirArbol();
    });
}
