// The frame of the document queries: components, the run into the
// in-memory copy, orderings and title sorts, situation and value filters,
// totals, the entry form opened on the current row.
#include "tools/TfConsultaDocumentos.h"

#include "data/ContextoDatos.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBDatabase.h" // TZRBQuery.h needs it whole
#include "data/TZRBQuery.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/dataset/MemDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/Identificadores.h"
#include "tools/SalidasConsultas.h"
#include "tools/TfGENEVDET.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <exception>

using fw::dataset::TDataSet;
using fw::dataset::TFila;
using fw::db::TColumnKind;

namespace tfConsultaDocumentos {

// A value read by the query in the kind of its column (an engine may hand
// a date over as text, a number as a decimal).
QVariant ValorColumna(const fw::dataset::TField* Campo, TColumnKind Tipo)
{
    // Null is settled before any conversion, so an empty column reaches the copy as an invalid
    // QVariant and not as whatever the conversion of its kind would make of it.
    if (Campo->IsNull())
        return QVariant();
    switch (Tipo) {
    case TColumnKind::Integer:
    case TColumnKind::SmallInt:
        return Campo->AsInteger();
    // Decimals are narrowed to double here, the type in which CalcularTotales adds them up later.
    case TColumnKind::Float:
    case TColumnKind::Decimal:
        return double(Campo->AsFloat());
    case TColumnKind::DateTime:
        return Campo->AsDateTime();
    default:
        return Campo->AsString();
    }
}

QString Formateado(int Plantilla, double Valor)
{
    // An extended mask left empty is the standard one.
    QString texto;
    FormatearNumero(PlantillaNumerica(Plantilla).isEmpty() ? 0 : Plantilla, Valor, texto);
    // The blank stands between the last digit and the border of the right-aligned total panels.
    // TextoPanelTotal returns it too, so a caller that compares or parses the text has to allow
    // for it.
    return texto + u' ';
}

// Whatever happens in a run, the query ends closed and the grid shows again.
struct TFinConsulta {
    // Neither pointer is owned. The destructor undoes one DisableControls and one
    // setOverrideCursor, so the guard must be created after exactly one call of each, as
    // AplicarRangoSeleccionado does.
    TZRBQuery* Query;
    fw::dataset::TMemDataSet* Copia;
    ~TFinConsulta()
    {
        Query->Close();
        Copia->EnableControls();
        QGuiApplication::restoreOverrideCursor();
    }
};

} // namespace tfConsultaDocumentos

using namespace tfConsultaDocumentos;

QString TfConsultaDocumentos::TextoDemasiadosRegistros()
{
    return QStringLiteral("¡El número de registros es demasiado grande!. Debería ajustar la selección a un rango "
                          "menor. ¿Desea continuar en cualquier caso?");
}

TfConsultaDocumentos::TfConsultaDocumentos(const QString& NombreForm, const QString& Titulo, const QString& Listado,
                                           const QString& TituloListado, const QString& PerfilGrupos,
                                           const QString& CamposClave, QWidget* Parent)
    : TfFormularioConsulta(NombreForm, Titulo, QString(), Parent), fListado(Listado), fTituloListado(TituloListado),
      fPerfilGrupos(PerfilGrupos), fCamposClave(CamposClave)
{
    CrearComponentes();
}

TfConsultaDocumentos::~TfConsultaDocumentos() = default;

// Lays out the frame that the Crear... methods fill afterwards. In the Seleccion grid, columns 0
// to 3 hold the ranges, 4 the orderings and 5 the situations. Those methods need Seleccion, Pie
// and PopupMenu1 to exist, which is why the constructor calls this before a derived screen can add
// anything.
void TfConsultaDocumentos::CrearComponentes()
{
    Query = new TZRBQuery(this);
    Query->setObjectName(QStringLiteral("Query"));
    Query->SetDatabaseName(QStringLiteral("ZRBPDX"));
    ClientDataSet1 = new fw::dataset::TMemDataSet(this);
    ClientDataSet1->setObjectName(QStringLiteral("ClientDataSet1"));
    DataSource1 = new TZRBDataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->SetDataSet(ClientDataSet1);
    // The rows of the copy come from the run alone: no automatic editing here, and the grid below
    // is read-only.
    DataSource1->AutoEdit = false;

    fDisposicion = new QVBoxLayout(this);
    fDisposicion->setContentsMargins(4, 4, 4, 4);
    Seleccion = new QGridLayout();
    fDisposicion->addLayout(Seleccion);
    auto boton = [&](const char* Nombre, const QString& Texto, const QString& Pista, const char* Manejador) {
        auto* b = new QPushButton(Texto, this);
        b->setObjectName(QLatin1String(Nombre));
        b->setToolTip(Pista);
        b->setStatusTip(Pista);
        ConectarBoton(b, QLatin1String(Manejador));
        return b;
    };
    pbAplicar = boton("pbAplicar", QStringLiteral("Aplicar"), QStringLiteral("Aplicar el rango seleccionado"),
                      "pbAplicarClick");
    pbRangoGruposAnalisis = boton("pbRangoGruposAnalisis", QStringLiteral("Grupos Análisis"),
                                  QStringLiteral("Desde-Hasta Grupo de Análisis"), "pbRangoGruposAnalisisClick");
    pbTotales =
        boton("pbTotales", QStringLiteral("Totales"), QStringLiteral("Activar/Desactivar Totales"), "pbTotalesClick");
    pbTotales->setCheckable(true);
    pbImprimir = boton("pbImprimir", QStringLiteral("Imprimir"),
                       QStringLiteral("Listado Programable de la consulta actual"), "pbImprimirClick");
    pbSalir = boton("pbSalir", QStringLiteral("&Salir"), QStringLiteral("Salir"), "pbSalirClick");
    // Created without hint or handler: DefinirAcceso supplies both, along with the final object
    // name, once the screen says which entry form it opens.
    pbAcceso = new QPushButton(QStringLiteral("Acceder"), this);
    pbAcceso->setObjectName(QStringLiteral("pbAcceso"));

    DBGrid1 = new TZRBDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->ReadOnly = true;
    DBGrid1->SetDataSource(DataSource1);
    // The clicked section is turned into a field by the grid itself, so the sort goes by field
    // name and not by position. A section without a field is ignored.
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int Columna) {
        if (const fw::dataset::TField* campo = DBGrid1->CampoDeColumna(Columna))
            DBGrid1TitleClick(campo->FieldName());
    });
    fDisposicion->addWidget(DBGrid1, 1);

    Pie = new QHBoxLayout();
    Pie->addWidget(pbTotales);
    Pie->addStretch(1);
    fDisposicion->addLayout(Pie);
    auto* botones = new QHBoxLayout();
    for (QPushButton* b : {pbAplicar, pbRangoGruposAnalisis, pbAcceso, pbImprimir, pbSalir})
        botones->addWidget(b);
    botones->addStretch(1);
    fDisposicion->addLayout(botones);

    PopupMenu1 = AgregarMenu(QStringLiteral("PopupMenu1"), QStringLiteral("&Consulta"), 3);
    const auto item = [&](const char* Nombre, const QString& Texto, const char* Manejador, QKeySequence Atajo) {
        return AgregarItem(PopupMenu1, QLatin1String(Nombre), Texto, QLatin1String(Manejador), Atajo);
    };
    FiltrarRegistros1 =
        item("FiltrarRegistros1", QStringLiteral("&Filtrar Registros..."), "FiltrarRegistros1Click", {});
    FiltrarRegistrosporValorIgualA =
        item("FiltrarRegistrosporValorIgualA", QStringLiteral("Filtrar Registros por Valor &Igual a..."),
             "FiltrarRegistrosporValorClick", QKeySequence(Qt::CTRL | Qt::Key_I));
    FiltrarRegistrosporValorDesde =
        item("FiltrarRegistrosporValorDesde", QStringLiteral("Filtrar Registros por Valor &Desde..."),
             "FiltrarRegistrosporValorClick", QKeySequence(Qt::CTRL | Qt::Key_D));
    FiltrarRegistrosporValorHasta =
        item("FiltrarRegistrosporValorHasta", QStringLiteral("Filtrar Registros por Valor &Hasta..."),
             "FiltrarRegistrosporValorClick", QKeySequence(Qt::CTRL | Qt::Key_H));
    CancelarFiltros1 = item("CancelarFiltros1", QStringLiteral("Cancelar Filtros"), "CancelarFiltros1Click", {});
    AgregarSeparador(PopupMenu1);
    RestaurarConfiguracinOriginalRejilla1 =
        item("RestaurarConfiguracinOriginalRejilla1", QStringLiteral("&Restaurar Configuración Original Rejilla"),
             "RestaurarConfiguracinOriginalRejilla1Click", {});
    DBGrid1->SetPopupMenu(PopupMenu1);
    // This holds the direction the next title click will use, not the one in force.
    ProximaOrdenacion = QStringLiteral("Ascendente");
}

// ------------------------------------------------------------ building

QAction* TfConsultaDocumentos::AgregarItemDetalle(const QString& Nombre, const QString& Texto, const QString& Manejador)
{
    // AgregarItem puts the new action at the end of the menu, so it is taken out and inserted
    // again just before the restore item, which thus stays last. Several detail items keep the
    // order in which they were added.
    QAction* item = AgregarItem(PopupMenu1, Nombre, Texto, Manejador, {});
    PopupMenu1->removeAction(item);
    PopupMenu1->insertAction(RestaurarConfiguracinOriginalRejilla1, item);
    return item;
}

QLineEdit* TfConsultaDocumentos::CrearEdit(const QString& Nombre, int Ancho)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(Nombre);
    e->setMaximumWidth(Ancho);
    return e;
}

// A range takes one row: label, lower edit, "Hasta" and upper edit in columns 0 to 3. Rows are
// chosen by the caller, and nothing here checks whether one is already in use.
void TfConsultaDocumentos::PonerRango(int Fila, const QString& Etiqueta, QLineEdit* Desde, QLineEdit* Hasta)
{
    auto* l = new QLabel(Etiqueta, this);
    l->setBuddy(Desde);
    auto* h = new QLabel(QStringLiteral("Hasta"), this);
    h->setBuddy(Hasta);
    Seleccion->addWidget(l, Fila, 0);
    Seleccion->addWidget(Desde, Fila, 1);
    Seleccion->addWidget(h, Fila, 2);
    Seleccion->addWidget(Hasta, Fila, 3);
}

// Creates both edits and hands them back through the references. Nombre is only the suffix of the
// object names: "Articulo" gives EditDesdeArticulo and EditHastaArticulo. A Longitud of 0 or less
// leaves the edits' default maximum length.
void TfConsultaDocumentos::CrearRango(int Fila, const QString& Etiqueta, const QString& Nombre, QLineEdit*& Desde,
                                      QLineEdit*& Hasta, int Ancho, int Longitud)
{
    Desde = CrearEdit(QStringLiteral("EditDesde") + Nombre, Ancho);
    Hasta = CrearEdit(QStringLiteral("EditHasta") + Nombre, Ancho);
    if (Longitud > 0) {
        Desde->setMaxLength(Longitud);
        Hasta->setMaxLength(Longitud);
    }
    PonerRango(Fila, Etiqueta, Desde, Hasta);
}

void TfConsultaDocumentos::CrearRangoArticulo(int Fila, QLineEdit*& Desde, QLineEdit*& Hasta)
{
    CrearRango(Fila, QStringLiteral("Desde Artículo"), QStringLiteral("Articulo"), Desde, Hasta, 220, 30);
    EnlazarRangoClaves(Desde, Hasta, QStringLiteral("ARTICULO"));
    CopiarAlSalir(Desde, Hasta);
}

// Without Claves the edits are not linked to the PROVEEDR key, but leaving the lower one still
// copies its value to the upper one, as a number.
void TfConsultaDocumentos::CrearRangoProveedor(int Fila, QLineEdit*& Desde, QLineEdit*& Hasta, bool Claves)
{
    CrearRango(Fila, QStringLiteral("Desde Proveedor"), QStringLiteral("Proveedor"), Desde, Hasta);
    if (Claves)
        EnlazarRangoClaves(Desde, Hasta, QStringLiteral("PROVEEDR"), true);
    CopiarAlSalir(Desde, Hasta, true);
}

QRadioButton* TfConsultaDocumentos::CrearOrdenacion(const QString& Nombre, const QString& Titulo, const QString& Indice,
                                                    const QString& Campos)
{
    auto* b = new QRadioButton(Titulo, this);
    b->setObjectName(Nombre);
    // The first ordering created starts checked, because the list is still empty at this point.
    // The append must therefore stay below this line.
    b->setChecked(fOrdenaciones.isEmpty());
    ConectarBoton(b, QStringLiteral("OrdenacionClick"));
    fOrdenaciones.append({b, Indice, Campos});
    // The row comes from the size after the append: the first button goes to row 0, the second to
    // row 1.
    Seleccion->addWidget(b, fOrdenaciones.size() - 1, 4);
    return b;
}

// The order of creation matters beyond the layout: PalabrasSituacion pairs each box with a word by
// its position in Situaciones.
QCheckBox* TfConsultaDocumentos::CrearSituacion(const QString& Nombre, const QString& Titulo, bool Marcada,
                                                const QString& Manejador)
{
    auto* c = new QCheckBox(Titulo, this);
    c->setObjectName(Nombre);
    c->setChecked(Marcada);
    ConectarBoton(c, Manejador);
    Situaciones.append(c);
    Seleccion->addWidget(c, Situaciones.size() - 1, 5);
    return c;
}

// Campo is the column of the copy that CalcularTotales adds up for this panel. If the copy has no
// such field the panel simply shows zero, which leaves room for a screen to write it in
// TrasCalcularTotales.
QLineEdit* TfConsultaDocumentos::CrearPanelTotal(const QString& Nombre, const QString& Etiqueta, const QString& Campo,
                                                 int Plantilla)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(Nombre);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(130);
    auto* l = new QLabel(Etiqueta, this);
    l->setBuddy(e);
    Pie->addWidget(l);
    Pie->addWidget(e);
    fTotales.append({e, Campo, Plantilla});
    e->setText(Formateado(Plantilla, 0));
    return e;
}

QLineEdit* TfConsultaDocumentos::CrearCampoFila(QHBoxLayout* Linea, const char* Nombre, const QString& Etiqueta,
                                               int Ancho)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(QLatin1String(Nombre));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setMaximumWidth(Ancho);
    // With an empty label no QLabel is made, so the edit follows directly on the previous one in
    // the line.
    if (!Etiqueta.isEmpty()) {
        auto* l = new QLabel(Etiqueta, this);
        l->setBuddy(e);
        Linea->addWidget(l);
    }
    Linea->addWidget(e);
    return e;
}

// Looks the currency up once and keeps the answer until the next run clears the cache, so filling
// many rows does not query MONEDA for each of them.
QString TfConsultaDocumentos::AbreviaturaMoneda(int Moneda)
{
    if (const auto i = fAbreviaturasMoneda.constFind(Moneda); i != fAbreviaturasMoneda.cend())
        return *i;
    QString abreviatura;
    if (fw::db::TDbConnection* c = ConexionEmpresaActiva())
        c->ReadRows(QStringLiteral("SELECT Abreviatura FROM MONEDA WHERE Codigo = ?"), {Moneda}, 1,
                    [&](const QVariant* v) { abreviatura = v[0].toString().trimmed(); });
    // An empty result is stored as well, whether the code is unknown or there is no connection. It
    // is not asked for again until the next run.
    fAbreviaturasMoneda.insert(Moneda, abreviatura);
    return abreviatura;
}

void TfConsultaDocumentos::DefinirColumnas(const QList<TColumnaConsulta>& Columnas)
{
    // The order of this list is also the order of the values in each TFila: the run fills the rows
    // by these positions and Columna returns them.
    fColumnas = Columnas;
    QList<fw::ui::TColumn> rejilla;
    for (const TColumnaConsulta& c : Columnas) {
        ClientDataSet1->AddFieldDef(c.Campo, c.Tipo, c.Tamano);
        // A column without a title is a field of the copy but not of the grid. Keys and helper
        // values can so be read from the row without being shown.
        if (c.Titulo.isEmpty())
            continue;
        fw::ui::TColumn col;
        col.FieldName = c.Campo;
        col.Title = c.Titulo;
        col.Width = c.Ancho;
        rejilla << col;
    }
    DBGrid1->SetColumns(rejilla);
    DBGrid1->Loaded();
}

fw::ui::TColumn TfConsultaDocumentos::ColumnaRejilla(const char* Campo, const QString& Titulo, int Ancho)
{
    fw::ui::TColumn c;
    c.FieldName = QLatin1String(Campo);
    c.Title = Titulo;
    c.Width = Ancho;
    return c;
}

// Closes a screen's reset of its selection. The grid layout is looked up under objectName(), the
// same key FormClose saves it with, so the form's name has to be the same at both moments.
void TfConsultaDocumentos::TerminarIniciarSeleccion(QWidget* Foco)
{
    Proteger([this] {
        if (ModuloDatos)
            ModuloDatos->AplicarConfiguracionGrid(objectName(), DBGrid1);
    });
    GruposAnalisisSeleccionados.clear();
    ProximaOrdenacion = QStringLiteral("Ascendente");
    SetActiveControl(Foco);
}

// Returns a fragment beginning with " AND " and appends one value to Valores for each "?" it
// contains. The caller must add the fragment where those values fall in order. With only the upper
// date filled, "T1.Fecha" gives " AND (T1.Fecha <= ? OR T1.Fecha IS NULL)" and one value.
QString TfConsultaDocumentos::CondicionFechasOpcionales(const QString& Campo, const QLineEdit* Desde,
                                                        const QLineEdit* Hasta, QVariantList& Valores)
{
    const bool desde = !Desde->text().trimmed().isEmpty();
    const bool hasta = !Hasta->text().trimmed().isEmpty();
    // Two blank edits do not mean "any date": they select only the rows that have no date, and no
    // value is added.
    if (!desde && !hasta)
        return QStringLiteral(" AND ") + Campo + QStringLiteral(" IS NULL");
    if (!desde) {
        Valores << TextoAFechaHoraDef(Hasta->text());
        return QStringLiteral(" AND (") + Campo + QStringLiteral(" <= ? OR ") + Campo + QStringLiteral(" IS NULL)");
    }
    if (!hasta) {
        Valores << TextoAFechaHoraDef(Desde->text());
        return QStringLiteral(" AND (") + Campo + QStringLiteral(" >= ? OR ") + Campo + QStringLiteral(" IS NULL)");
    }
    // With both limits given the rows without a date drop out, unlike in the two open-ended cases.
    // The lower limit goes first, matching the order of the two marks.
    Valores << TextoAFechaHoraDef(Desde->text()) << TextoAFechaHoraDef(Hasta->text());
    return QStringLiteral(" AND (") + Campo + QStringLiteral(" >= ? AND ") + Campo + QStringLiteral(" <= ?)");
}

// The handler's name is derived from the button's: "pbAcceso" is connected to "pbAccesoClick". A
// screen that passes another button name must have a handler that matches it.
void TfConsultaDocumentos::DefinirAcceso(const QString& NombreBoton, const QString& Pista, const TAcceso& Acceso)
{
    pbAcceso->setObjectName(NombreBoton);
    pbAcceso->setToolTip(Pista);
    pbAcceso->setStatusTip(Pista);
    ConectarBoton(pbAcceso, NombreBoton + QStringLiteral("Click"));
    fAcceso = Acceso;
}

// Only the lower edit is watched. eventFilter finds the pair by that pointer, so both edits must
// live as long as the form.
void TfConsultaDocumentos::CopiarAlSalir(QLineEdit* Desde, QLineEdit* Hasta, bool Numerico)
{
    fCopias.append({Desde, Hasta, Numerico});
    Desde->installEventFilter(this);
}

bool TfConsultaDocumentos::eventFilter(QObject* Objeto, QEvent* Evento)
{
    if (Evento->type() == QEvent::FocusOut)
        for (const TCopiaRango& copia : fCopias)
            if (Objeto == copia.Desde) {
                CopiarValorRango(copia.Desde, copia.Hasta, copia.Numerico);
                // Copied once: the key range's own copy is this one.
                return TForm::eventFilter(Objeto, Evento);
            }
    return TfFormularioConsulta::eventFilter(Objeto, Evento);
}

// Field names are compared without regard to case. The index returned is valid in a TFila too; -1
// means the column does not exist, and the caller must test for it before indexing.
int TfConsultaDocumentos::Columna(const QString& Campo) const
{
    for (int i = 0; i < fColumnas.size(); ++i)
        if (fColumnas.at(i).Campo.compare(Campo, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Pairs boxes and words by position and stops at the shorter list. With the words P, S, F and the
// first and third boxes checked, the result is P, F. It reads the boxes as they are now, not the
// state taken by TomarSituaciones.
QStringList TfConsultaDocumentos::PalabrasSituacion(const QStringList& Palabras) const
{
    QStringList r;
    for (int i = 0; i < Situaciones.size() && i < Palabras.size(); ++i)
        if (Situaciones.at(i)->isChecked())
            r << Palabras.at(i);
    return r;
}

void TfConsultaDocumentos::CondicionesGrupos(const QString& Enlace, QString& Join, QString& Where) const
{
    // Both texts are emptied first, so with no groups selected the caller can append them to its
    // statement unconditionally.
    Join.clear();
    Where.clear();
    if (ModuloDatos && !GruposAnalisisSeleccionados.trimmed().isEmpty())
        ModuloDatos->AsignaCondicionesSQLGA(GruposAnalisisSeleccionados, Enlace, Join, Where);
}

// Answers from the state TomarSituaciones last took, not from the box itself. Every row of one
// filtering is thus judged by the same set.
bool TfConsultaDocumentos::SituacionFiltrada(const QCheckBox* Situacion) const
{
    return fFiltradas.contains(Situacion);
}

void TfConsultaDocumentos::TomarSituaciones()
{
    fFiltradas.clear();
    for (const QCheckBox* c : Situaciones)
        if (c->isChecked())
            fFiltradas << c;
}

QString TfConsultaDocumentos::TextoPanelTotal(const QString& Campo) const
{
    // Here the field name must match in case, unlike in Columna. An unknown field gives an empty
    // string.
    for (const TPanelTotal& t : fTotales)
        if (t.Campo == Campo)
            return t.Panel->text();
    return QString();
}

void TfConsultaDocumentos::VerDetalleLineasDocumento(const QString& TablaLineas, const QString& CampoClave,
                                                     const QString& Documento, const QString& CampoFecha)
{
    // The document is taken from the current row of the copy, so without an open, non-empty copy
    // there is nothing to show.
    if (!ModuloDatos || !ClientDataSet1->Active() || ClientDataSet1->IsEmpty())
        return;
    // Names of the screen's own, never typed: checked all the same, as
    // every name that enters a statement.
    if (!fw::db::EsIdentificadorSQL(TablaLineas) || !fw::db::EsIdentificadorSQL(CampoClave))
        return;
    const int numero = ClientDataSet1->FieldByName(CampoClave)->AsInteger();
    TfGENEVDET detalle;
    detalle.SetCaption(QStringLiteral("Detalle ") + Documento + QStringLiteral(": ") + QString::number(numero)
                       + QStringLiteral(" de Fecha: ") + ClientDataSet1->FieldByName(CampoFecha)->AsString());
    detalle.SetColumnas({ColumnaRejilla("Linea", QStringLiteral("Lín"), 25),
                         ColumnaRejilla("CodigoArticulo", QStringLiteral("Articulo"), 75),
                         ColumnaRejilla("CodigoAlternativo", QStringLiteral("C.Alternativo"), 75),
                         ColumnaRejilla("Descripcion", QStringLiteral("Descripción"), 200),
                         ColumnaRejilla("Cantidad", QStringLiteral("Cantidad"), 47),
                         ColumnaRejilla("Precio", QStringLiteral("Precio"), 47),
                         ColumnaRejilla("Importe", QStringLiteral("Importe"), 64),
                         ColumnaRejilla("Estado", QStringLiteral("Estado"), 51)});
    // Table and key names cannot be bound as parameters and are joined into the text, while the
    // document number goes in as a value. The outer join keeps lines whose article is not in
    // ARTICULO; their CodigoAlternativo is null.
    const QString sentencia =
        QStringLiteral("SELECT T1.Linea, T1.CodigoArticulo, T2.CodigoAlternativo, T1.Descripcion, T1.Cantidad, "
                       "T1.Precio, T1.Importe, T1.Estado FROM ")
        + TablaLineas
        + QStringLiteral(" T1 LEFT OUTER JOIN ARTICULO T2 ON T1.CodigoArticulo = T2.Codigo WHERE T1.") + CampoClave
        + QStringLiteral(" = ? ORDER BY T1.Linea");
    detalle.QueryDetalle->SetSQLText(sentencia);
    detalle.QueryDetalle->Params = {numero};
    // The query is opened silently so that the user gets one message, the one composed below. The
    // second execution serves only to obtain the reason for the failure.
    if (!ModuloDatos->EjecutarQuery(detalle.QueryDetalle, QStringLiteral("Open,Silencio"))) {
        // The statement service tells the engine's reason.
        QString motivo = ModuloDatos->EjecutarSentenciaSQLParametros(sentencia, QStringLiteral("Database"),
                                                                     QStringLiteral("Silenciosa"), {numero});
        // The prefix "Error. " is 7 characters long, blank included. It is cut because the message
        // already introduces the reason.
        if (motivo.startsWith(QLatin1String("Error. ")))
            motivo = motivo.mid(7);
        MensajeAviso(QStringLiteral("¡Imposible ejecutar la sentencia SQL!. Motivo: ") + motivo);
        return;
    }
    detalle.Mostrar(detalle.QueryDetalle);
}

// ------------------------------------------------------------ the run

void TfConsultaDocumentos::AplicarRangoSeleccionado()
{
    // Invalid ranges end the run before anything is touched, so the previous result stays on
    // screen.
    if (!ValidarRangos())
        return;
    fAbreviaturasMoneda.clear();
    // The states are taken before the statement is built, so SentenciaConsulta and the row filter
    // see the same set.
    TomarSituaciones();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ClientDataSet1->DisableControls();
    {
        // The block ends before the ordering and the totals: by then the query is closed, the grid
        // is enabled and the cursor is back, whichever way the run went.
        TFinConsulta fin{Query, ClientDataSet1};
        // The old rows go before the new ones are asked for. If the query fails or the user
        // declines a large result, the copy stays closed and no earlier rows pass for the new
        // selection.
        ClientDataSet1->Close();
        ClientDataSet1->SetIndexName(QString());
        ClientDataSet1->EmptyDataSet();
        Query->Close();
        // SentenciaConsulta returns the text and fills fValores, whose order must follow the "?"
        // marks of the statement.
        fSentencia = SentenciaConsulta(fValores);
        // The filter dialog's conditions, while in force, apply to the
        // columns read.
        const QString filtro = ClientDataSet1->Filter().trimmed();
        if (ClientDataSet1->Filtered() && !filtro.isEmpty())
            fSentencia = QStringLiteral("SELECT * FROM (") + fSentencia + QStringLiteral(") C WHERE (") + filtro
                         + QStringLiteral(")");
        Query->SetDatabaseName(QStringLiteral("ZRBPDX"));
        Query->SetSQLText(fSentencia);
        Query->Params = fValores;
        if (ModuloDatos && ModuloDatos->EjecutarQuery(Query, QStringLiteral("Open"))) {
            bool seguir = true;
            // Exactly kMaximoFilasSinPregunta rows still pass without a question. The answer
            // starts as "NO", and only "SI" goes on.
            if (PreguntarDemasiadasFilas && Query->RecordCount() > kMaximoFilasSinPregunta) {
                QString respuesta;
                MensajeConfirmacion(TextoDemasiadosRegistros(), QStringLiteral("NO"), respuesta);
                seguir = respuesta == QLatin1String("SI");
            }
            if (seguir) {
                try {
                    QList<TFila> filas;
                    Query->RecorrerFilas([&] {
                        // Each row has a slot for every column, calculated ones included. With
                        // columns A, B (calculated) and C, the query fills slots 0 and 2 and
                        // leaves 1 invalid. That is why i advances outside the condition.
                        TFila fila(fColumnas.size());
                        int i = 0;
                        for (const TColumnaConsulta& c : fColumnas) {
                            if (!c.Calculada)
                                if (const fw::dataset::TField* f = Query->FindField(c.Campo))
                                    fila[i] = ValorColumna(f, c.Tipo);
                            ++i;
                        }
                        filas << fila;
                        return true;
                    });
                    // The calculated columns are filled over the whole list at once, before the
                    // rows enter the copy, so a value may depend on other rows. The query is still
                    // open here.
                    CalcularCamposFilas(filas);
                    ClientDataSet1->SetFilas(filas);
                    // Installed before Open, so the situation filter is already in place when the
                    // rows first appear.
                    InstalarFiltroSituacion();
                    ClientDataSet1->Open();
                } catch (const std::exception& e) {
                    // A failure halfway leaves the copy closed, which skips the ordering below and
                    // brings the totals to zero.
                    ClientDataSet1->Close();
                    MensajeAviso(QStringLiteral("¡Error! Motivo: ") + QString::fromUtf8(e.what()));
                }
            }
        }
    }
    if (ClientDataSet1->Active())
        AplicarOrdenacion();
    // Called also when the copy is closed, so that the panels do not keep the sums of an earlier
    // run.
    CalcularTotales();
}

void TfConsultaDocumentos::InstalarFiltroSituacion()
{
    // The value filters chain on this one (SalidasConsultas keeps the filter
    // in force when it adds its own).
    if (ClientDataSet1->OnFilterRecord && ClientDataSet1->Filtered())
        return;
    // The lambda holds the form's pointer; the copy is a child of the form and does not outlive
    // it. AceptarFila is called at filtering time, so the handler need not be replaced when the
    // states change.
    ClientDataSet1->OnFilterRecord = [this](TDataSet& D, bool& Acepta) { Acepta = AceptarFila(D); };
    ClientDataSet1->SetFiltered(true);
}

void TfConsultaDocumentos::FiltrarCopia()
{
    TomarSituaciones();
    InstalarFiltroSituacion();
    // The handler is the same as before and only the states it reads have changed. Switching the
    // filter off and on makes the copy evaluate its rows again.
    ClientDataSet1->SetFiltered(false);
    ClientDataSet1->SetFiltered(true);
    if (ClientDataSet1->Active())
        ClientDataSet1->First();
}

// Takes the index of the checked button. If none is checked, the last index used stays, for
// instance one made by a title click; if there has never been one, the copy is left unsorted.
void TfConsultaDocumentos::AplicarOrdenacion()
{
    for (const TOrdenacion& o : fOrdenaciones)
        if (o.Boton->isChecked()) {
            NombreIndice = o.Indice;
            CamposIndice = o.Campos;
        }
    if (NombreIndice.isEmpty())
        return;
    ClientDataSet1->AddIndex(NombreIndice, CamposIndice, false);
    ClientDataSet1->SetIndexName(NombreIndice);
    // The index just set is ascending, so the next title click sorts descending, whatever column
    // it falls on: a click on Fecha now gives "FechaDescendente".
    ProximaOrdenacion = QStringLiteral("Descendente");
}

void TfConsultaDocumentos::CalcularTotales()
{
    // The sums start at zero and are written to the panels in every case, so with the button off
    // or no rows the panels show zero.
    QList<double> sumas(fTotales.size(), 0.0);
    if (pbTotales->isChecked() && ClientDataSet1->Active() && !ClientDataSet1->IsEmpty()) {
        ClientDataSet1->DisableControls();
        // The walk moves the copy's cursor and ends on the first row, so the row that was current
        // before is not kept.
        ClientDataSet1->First();
        while (!ClientDataSet1->Eof()) {
            if (!ComputarEnTotales(*ClientDataSet1)) {
                // The cursor must advance here too: a rejected row would otherwise be tested
                // forever.
                ClientDataSet1->Next();
                continue;
            }
            for (int i = 0; i < fTotales.size(); ++i)
                if (const fw::dataset::TField* f = ClientDataSet1->FindField(fTotales.at(i).Campo))
                    sumas[i] += double(f->AsFloat());
            ClientDataSet1->Next();
        }
        ClientDataSet1->First();
        ClientDataSet1->EnableControls();
    }
    for (int i = 0; i < fTotales.size(); ++i)
        fTotales.at(i).Panel->setText(Formateado(fTotales.at(i).Plantilla, sumas.at(i)));
    // Runs after the panels have their new texts, so a screen can derive further figures from them
    // through TextoPanelTotal. It is called with zero totals as well.
    TrasCalcularTotales();
}

// ------------------------------------------------------------ handlers

void TfConsultaDocumentos::pbAplicarClick(QObject*)
{
    Proteger([this] { AplicarRangoSeleccionado(); });
}

void TfConsultaDocumentos::OrdenacionClick(QObject*)
{
    Proteger([this] {
        // On a closed copy the full run is needed, and it applies the ordering itself. On an open
        // one changing the index is enough.
        if (!ClientDataSet1->Active())
            AplicarRangoSeleccionado();
        else
            AplicarOrdenacion();
    });
}

void TfConsultaDocumentos::SituacionClick(QObject*)
{
    // The copy is filtered again, not read again: a state the last run left
    // out stays out until the next run.
    Proteger([this] {
        ValidarRangos();
        if (!ClientDataSet1->Active())
            AplicarRangoSeleccionado();
        FiltrarCopia();
        CalcularTotales();
    });
}

void TfConsultaDocumentos::pbTotalesClick(QObject*)
{
    // Switching the totals reads the data again. CalcularTotales, at the end of the run, looks at
    // the button's new state and either adds up or clears.
    Proteger([this] { AplicarRangoSeleccionado(); });
}

void TfConsultaDocumentos::pbRangoGruposAnalisisClick(QObject*)
{
    // The choice is only stored. It takes effect when a later run builds its statement through
    // CondicionesGrupos.
    if (ModuloDatos)
        GruposAnalisisSeleccionados =
            ModuloDatos->SeleccionGruposAnalisis(fPerfilGrupos, GruposAnalisisSeleccionados, QString());
}

void TfConsultaDocumentos::pbImprimirClick(QObject*)
{
    Proteger([this] {
        // The listing gets the copy and not the query, which is closed at the end of each run. It
        // therefore works on the filtered and sorted rows of the screen.
        if (ModuloDatos)
            ModuloDatos->ListadoProgramableDataSet(ClientDataSet1, fListado, fTituloListado);
    });
}

void TfConsultaDocumentos::pbAccesoClick(QObject*)
{
    Proteger([this] {
        if (!ModuloDatos || fAcceso.Clase.isEmpty()
            || !ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(), fAcceso.Titulo, QString()))
            return;
        if (!TModuloDatos::ClaseFormularioRegistrada(fAcceso.Clase)) {
            MensajeAviso(QStringLiteral("¡El programa ") + fAcceso.Clase + QStringLiteral(" no está disponible!"));
            return;
        }
        // A key of several fields (joined by ";") as the list of their values.
        QVariant clave;
        // Without a current row the key stays invalid, which further down means leaving the window
        // open without searching.
        if (ClientDataSet1->Active() && !ClientDataSet1->IsEmpty()) {
            const QStringList campos = fAcceso.CampoFila.split(u';', Qt::SkipEmptyParts);
            QVariantList valores;
            for (const QString& campo : campos)
                valores << ClientDataSet1->FieldByName(campo)->Value();
            // One field is passed as a plain value, several as a list in the order of CampoFila.
            // CampoClave must name its fields in that same order: "Serie;Numero" gives the series
            // first and the number second.
            clave = campos.size() == 1 ? valores.first() : QVariant(valores);
        }
        QWidget* form = nullptr;
        ModuloDatos->LlamarPrograma(fAcceso.Clase, form, fAcceso.NombreForm, QString());
        // With no row chosen the window stays open as it came: on a table
        // with nothing to show, ready for the first document.
        if (!form || !clave.isValid())
            return;
        auto* tabla = qobject_cast<TDataSet*>(fw::ui::BuscarHijo(form, fAcceso.Tabla));
        if (clave.isValid() && tabla && tabla->Locate(fAcceso.CampoClave, clave))
            return;
        // Reached when the table is not in the form or the record was not found. The window is
        // closed again so that it does not stay on some other document.
        if (auto* f = qobject_cast<fw::ui::TForm*>(form))
            f->Cerrar();
        else
            form->close();
    });
}

void TfConsultaDocumentos::FiltrarRegistros1Click(QObject*)
{
    Proteger([this] {
        ServiciosBusqueda().FiltrarRegistros(ClientDataSet1);
        // The conditions take effect through the statement, so the data is read again. With no
        // condition written there is no new run.
        if (!ClientDataSet1->Filter().trimmed().isEmpty())
            AplicarRangoSeleccionado();
    });
}

void TfConsultaDocumentos::FiltrarRegistrosporValorClick(QObject* Sender)
{
    Proteger([this, Sender] {
        // Goes first so that the value filter finds the situation filter in force and chains on
        // it; otherwise the rows of unchecked situations could come back.
        InstalarFiltroSituacion();
        if (fw::salidasConsultas::FiltrarPorValor(Sender, DBGrid1, ClientDataSet1))
            CalcularTotales();
    });
}

void TfConsultaDocumentos::CancelarFiltros1Click(QObject*)
{
    fw::salidasConsultas::CancelarFiltros(ClientDataSet1);
    // The run rebuilds the statement from what Filter still holds and installs the situation
    // filter again if none is in force.
    Proteger([this] { AplicarRangoSeleccionado(); });
}

void TfConsultaDocumentos::RestaurarConfiguracinOriginalRejilla1Click(QObject*)
{
    Proteger([this] {
        if (ModuloDatos)
            ModuloDatos->EliminarConfiguracionGrid(objectName(), DBGrid1);
    });
}

void TfConsultaDocumentos::pbSalirClick(QObject*)
{
    Cerrar();
}

void TfConsultaDocumentos::DBGrid1TitleClick(const QString& Campo)
{
    // Only a copy that already has an index in force is sorted by its titles; before the first run
    // a click does nothing.
    if (ClientDataSet1->IndexFieldNames().isEmpty())
        return;
    Proteger([&] {
        // The index is taken out of use before it is deleted, and NombreIndice must still hold the
        // old name at that point.
        ClientDataSet1->SetIndexName(QString());
        ClientDataSet1->DeleteIndex(NombreIndice);
        const bool ascendente = ProximaOrdenacion == QLatin1String("Ascendente");
        NombreIndice = Campo + (ascendente ? QStringLiteral("Ascendente") : QStringLiteral("Descendente"));
        ProximaOrdenacion = ascendente ? QStringLiteral("Descendente") : QStringLiteral("Ascendente");
        // The key fields break ties between equal values. They are joined with nothing in between,
        // so fCamposClave has to bring its own leading separator.
        CamposIndice = Campo + fCamposClave;
        ClientDataSet1->AddIndex(NombreIndice, CamposIndice, !ascendente);
        ClientDataSet1->SetIndexName(NombreIndice);
    });
}

void TfConsultaDocumentos::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // In the grid the filter items' keys filter before the common key map
    // could take them.
    QWidget* activo = ActiveControl();
    // The focus may be on a child of the grid, hence the second test. With no active control
    // isAncestorOf returns false and the key goes the common way.
    if (activo == DBGrid1 || DBGrid1->isAncestorOf(activo)) {
        // Qt marks the keys of the numeric pad with a modifier of their own, which would make the
        // comparison with the shortcuts fail.
        const QKeySequence atajo(QKeyCombination(Shift & ~Qt::KeypadModifier, Qt::Key(Key)));
        for (QAction* item :
             {FiltrarRegistrosporValorIgualA, FiltrarRegistrosporValorDesde, FiltrarRegistrosporValorHasta})
            if (item->shortcut() == atajo && item->isEnabled()) {
                // The key is cleared before the action runs, so the caller does not treat it
                // again.
                Key = 0;
                item->trigger();
                return;
            }
    }
    TfFormularioConsulta::FormKeyDown(Key, Shift);
}

void TfConsultaDocumentos::FormClose()
{
    Query->Close();
    ClientDataSet1->Close();
    Proteger([this] {
        // Saved under the form's name, where TerminarIniciarSeleccion looks for it the next time
        // the screen is prepared.
        if (ModuloDatos)
            ModuloDatos->GuardarConfiguracionGrid(objectName(), DBGrid1);
    });
    TForm::FormClose();
}
