/*
 * Asks for the parameter values of a user-defined report, runs its SQL statement and lists the
 * rows on screen or on paper. AbrirInforme leaves the report's name in a static of TfGENEINIC; the
 * constructor picks it up, loads the statement and its instructions, and builds one label and one
 * edit per variable. The lists lbParametros and edParametros follow the order of the variables in
 * the statement, and validation and binding both depend on that order. Listing validates the
 * values, copies the query's rows into ClientDataSet1 and sets up a TfGENELPRO from the
 * instructions.
 */
#include "tools/TfGENEUINF.h"

#include "common/services/TfGENEINIC.h"
#include "data/TModuloDatos.h"
#include "data/TZRBQuery.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "helpers/Textos.h"
#include "platform/dataset/MemDataSet.h"
#include "platform/db/DbConnection.h"
#include "printing/BotonesListado.h"
#include "tools/ConsultasUsuario.h"
#include "tools/InformesUsuario.h"
#include "tools/TfGENELPRO.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace geneUinf {

// The result is the prompt beside the edit and also the name ValidarParametros hands to the
// validators.
QString EtiquetaUinf(const QString& Referencia)
{
    QString r;
    SepararPalabras(fw::consultasUsuario::SinMarcas(Referencia), r);
    return r;
}

} // namespace geneUinf

using namespace geneUinf;
using namespace fw::consultasUsuario;

TfGENEUINF::TfGENEUINF(QWidget* Parent) : fw::ui::TForm(Parent)
{
    setObjectName(QStringLiteral("fGENEUINF"));
    resize(382, 223);
    ClientDataSet1 = new fw::dataset::TMemDataSet(this);
    ClientDataSet1->setObjectName(QStringLiteral("ClientDataSet1"));

    auto* raiz = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("<b><font color=\"navy\">Introduzca los valores de las restricciones del "
                                             "informe</font></b>"),
                              this);
    raiz->addWidget(titulo);
    PanelParametros = new QWidget(this);
    PanelParametros->setObjectName(QStringLiteral("PanelParametros"));
    // Constructing the layout with the panel as parent installs it there. CrearControlesParametros
    // fetches it back with a static_cast, so it must stay a QGridLayout.
    new QGridLayout(PanelParametros);
    LBPanelParametros = new QLabel(this);
    LBPanelParametros->setObjectName(QStringLiteral("LBPanelParametros"));
    LBPanelParametros->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    raiz->addWidget(LBPanelParametros);
    raiz->addWidget(PanelParametros);
    ListarSoloTotales = new QCheckBox(QStringLiteral("Listar Solo Totales"), this);
    ListarSoloTotales->setObjectName(QStringLiteral("ListarSoloTotales"));
    raiz->addWidget(ListarSoloTotales);
    VisualizacionPrevia = new QCheckBox(QStringLiteral("Visualización Previa"), this);
    VisualizacionPrevia->setObjectName(QStringLiteral("VisualizacionPrevia"));
    VisualizacionPrevia->setChecked(true);
    raiz->addWidget(VisualizacionPrevia);
    auto* botones = new QHBoxLayout;
    AgregarBotonesListado(*this, *botones, this);
    raiz->addLayout(botones);
    StatusBar1 = new QStatusBar(this);
    raiz->addWidget(StatusBar1);

    // The name comes through this static because the LlamarPrograma call in AbrirInforme has no
    // argument for it.
    NombreInformeUsuario = NombreDeTitulo(TfGENEINIC::InformePersonalizadoSolicitado, fw::informes::TipoInformes);
    SentenciaSQL = LeerFiltro(fw::informes::TipoInformes, NombreInformeUsuario, QStringLiteral("Filtro"));
    Instrucciones = LeerFiltro(fw::informes::TipoInformes, NombreInformeUsuario, QStringLiteral("Instrucciones"));
    // A report with no statement cannot be run: the window closes, and Disponible, the caption and
    // the parameter controls are left unset.
    if (SentenciaSQL.trimmed().isEmpty()) {
        MensajeAviso(QStringLiteral("¡El informe no está disponible!"));
        CerrarVentanaMdi(this);
        return;
    }
    Disponible = true;
    SetCaption(NombreInformeUsuario);
    CrearControlesParametros();
}

TfGENEUINF::~TfGENEUINF() = default;

// Closes the windows of this kind that are already open before asking for a new one. The loop
// walks a list that Qt returns by value, so closing windows inside it does not disturb the
// iteration. The result is null without a data module, or if LlamarPrograma leaves form untouched.
QWidget* TfGENEUINF::AbrirInforme(const QString& Nombre)
{
    if (!ModuloDatos)
        return nullptr;
    if (QMdiArea* area = TModuloDatos::AreaMDI())
        for (QMdiSubWindow* sub : area->subWindowList())
            if (sub->widget() && sub->widget()->objectName() == QLatin1String("fGENEUINF"))
                sub->close();
    // Must be set before LlamarPrograma, since the constructor reads it.
    TfGENEINIC::InformePersonalizadoSolicitado = Nombre;
    QWidget* form = nullptr;
    ModuloDatos->LlamarPrograma(QStringLiteral("TfGENEUINF"), form, QStringLiteral("fGENEUINF"),
                                QStringLiteral("Create"));
    return form;
}

// Relies on the object names given in CrearControlesParametros, "ed" plus the variable without its
// marks; null when no edit has that name.
QLineEdit* TfGENEUINF::Edit(const QString& Referencia) const
{
    return findChild<QLineEdit*>(QStringLiteral("ed") + SinMarcas(Referencia));
}

void TfGENEUINF::CrearControlesParametros()
{
    const QMap<QString, QString> defectos = ValoresPorDefecto(SentenciaSQL);
    const QStringList variables = LineasTexto(TModuloDatos::GetParametrosSentenciaSQL(SentenciaSQL, QString()));
    if (variables.isEmpty()) {
        LBPanelParametros->setText(QStringLiteral("No hay restricciones definidas para este informe"));
        return;
    }
    auto* rejilla = static_cast<QGridLayout*>(PanelParametros->layout());
    int n = 0;
    for (int i = 0; i < variables.size(); ++i) {
        const QString& v = variables.at(i);
        auto* etiqueta = new QLabel(EtiquetaUinf(v), PanelParametros);
        etiqueta->setStyleSheet(QStringLiteral("font-weight: bold; color: navy"));
        auto* edit = new QLineEdit(PanelParametros);
        edit->setObjectName(QStringLiteral("ed") + SinMarcas(v));
        // Defaults are looked up by the whole variable, marks included. Without one, the first
        // character of the variable, its type mark, decides the neutral value.
        edit->setText(defectos.contains(v) ? defectos.value(v) : ValorNeutro(v.at(0)));
        // Hidden edits join the lists as well, so that index i means the same variable in both
        // lists and in the statement. Only the visible ones take a grid row: "#A", "#A_2" and "&B"
        // fill positions 0, 1 and 2, but "#A" goes in row 0 and "&B" in row 1.
        lbParametros << etiqueta;
        edParametros << edit;
        if (v.contains(QLatin1Char('_'))) {
            etiqueta->hide();
            edit->hide();
            continue;
        }
        rejilla->addWidget(etiqueta, n, 0);
        rejilla->addWidget(edit, n, 1);
        ++n;
    }
    if (!edParametros.isEmpty())
        edParametros.first()->setFocus();
}

// Works in two passes: the first fills the hidden edits, so the values are complete for binding,
// and the second checks the visible ones by their type mark. Variables marked neither "#" nor "&"
// are accepted as typed.
bool TfGENEUINF::ValidarParametros(const QStringList& Variables)
{
    // A repeated variable is answered once, by its first prompt.
    for (int i = 0; i < Variables.size() && i < edParametros.size(); ++i) {
        const QString& v = Variables.at(i);
        if (!v.contains(QLatin1Char('_')))
            continue;
        // The part before the first "_" names the visible prompt: "&Fecha_2" takes the text of
        // "&Fecha". If there is no such edit, the hidden one keeps its default.
        if (QLineEdit* primero = Edit(v.section(QLatin1Char('_'), 0, 0)))
            edParametros.at(i)->setText(primero->text());
    }
    bool correcto = true;
    for (int i = 0; i < Variables.size() && i < edParametros.size(); ++i) {
        const QString& v = Variables.at(i);
        if (v.contains(QLatin1Char('_')))
            continue;
        const QString texto = edParametros.at(i)->text();
        const QString nombre = lbParametros.at(i)->text();
        bool entero = false;
        // Only decides which check a "#" value gets: "12" parses as an integer and goes to
        // ValidarEntero, while "12,5" or an empty text goes to ValidarFloat.
        texto.trimmed().toLongLong(&entero);
        if (v.startsWith(QLatin1Char('#')))
            correcto = (entero ? ValidarEntero(texto, nombre) : ValidarFloat(texto, nombre)) && correcto;
        else if (v.startsWith(QLatin1Char('&')))
            correcto = ValidarFecha(texto, nombre) && correcto;
    }
    return correcto;
}

// Returns an empty string on success and a text starting with "Error:" otherwise. On success the
// rows are in ClientDataSet1; the query itself is closed before returning.
QString TfGENEUINF::EjecutarConsultaInforme()
{
    ClientDataSet1->Close();
    const QStringList variables = LineasTexto(TModuloDatos::GetParametrosSentenciaSQL(SentenciaSQL, QString()));
    // pbListarClick compares this text literally to return without a message of its own, so both
    // literals have to change together.
    if (!ValidarParametros(variables))
        return QStringLiteral("Error: Validación Incorrecta");
    fw::db::TDbConnection* conexion = ConexionEmpresa();
    if (!ModuloDatos || !conexion)
        return QStringLiteral("Error: No ha sido posible realizar la consulta SQL");
    if (!fw::informes::EsSentenciaUnica(SentenciaSQL))
        return QStringLiteral(
            "Error: No ha sido posible realizar la consulta SQL. Motivo: la sentencia debe ser única");
    // The report only reads: its statement runs where it cannot write, with
    // every value bound (a list variable one value per item).
    TZRBQuery query(this);
    query.SetConexionDirecta(conexion);
    query.SoloLectura = true;
    query.SetSQLText(SentenciaSQL);
    // One value per edit in list order, hidden ones included, each ended by a bar: "5" and "A"
    // give "5|A|". Leaving out the hidden edits would shift the values against the variables.
    QString valores;
    for (QLineEdit* e : edParametros)
        valores += e->text() + QLatin1Char('|');
    QApplication::setOverrideCursor(Qt::WaitCursor);
    StatusBar1->showMessage(QStringLiteral("Ejecutando la consulta..."));
    QString resultado;
    try {
        // From the wait cursor to its restoration there is no return: a standard exception is kept
        // as text in resultado, so the query is still closed and the message and cursor still
        // cleared.
        ModuloDatos->AsignaParametrosQuery(&query, valores, QStringLiteral("ListasComoParametros"));
        query.Open();
        // The rows must be copied while the query is open, because it is a local object and the
        // listing reads them after this method has ended.
        CopiarEnMemoria(query, *ClientDataSet1);
    } catch (const std::exception& e) {
        resultado = QStringLiteral("Error: No ha sido posible realizar la consulta SQL. Motivo: ")
                    + QString::fromUtf8(e.what());
    }
    query.Close();
    StatusBar1->clearMessage();
    QApplication::restoreOverrideCursor();
    return resultado;
}

void TfGENEUINF::BuscarDatosDBEdit(QObject*) { }

// Runs the query first and goes on only with an empty result. The stored instructions then shape
// the listing as cards or as columns with totals and groups, and everything is set before the
// final call to preview or print.
void TfGENEUINF::pbListarClick(QObject*)
{
    const QString resultado = EjecutarConsultaInforme();
    if (resultado == QStringLiteral("Error: Validación Incorrecta"))
        return;
    if (!resultado.isEmpty()) {
        MensajeAviso(resultado);
        return;
    }
    const fw::informes::TDefinicionInforme d = fw::informes::LeerDefinicion(Instrucciones);
    const QString& opciones = d.Opciones;
    TfGENELPRO listado;
    listado.SepararPorPaginas = opciones.contains(QLatin1String("SepararPorPaginas"));
    listado.EsFormatoFicha = opciones.contains(QLatin1String("FormatoFicha"));
    listado.ListarSoloTotales = ListarSoloTotales->isChecked();
    // Each field starts from 0, and the columns with width -1 get 999 further down, so no mark is
    // carried over from an earlier listing.
    for (fw::dataset::TField* campo : ClientDataSet1->Fields())
        campo->Tag = 0;
    if (listado.EsFormatoFicha) {
        // Reads the two numbers in brackets: "FormatoFicha(2,5)" gives 2 columns and 5 memo lines.
        // A part that is missing or not a number falls back to 1 column or 3 lines.
        const int a = opciones.indexOf(QLatin1Char('('));
        const QString dentro = opciones.mid(a + 1, opciones.indexOf(QLatin1Char(')'), a) - a - 1);
        bool ok = false;
        const int columnas = dentro.section(QLatin1Char(','), 0, 0).toInt(&ok);
        listado.NumeroColumnasFicha = ok ? columnas : 1;
        const int lineas = dentro.section(QLatin1Char(','), 1, 1).toInt(&ok);
        listado.NumeroLineasMemoFicha = ok ? lineas : 3;
        listado.ColumnasConTotales = QStringLiteral("Ninguna");
    } else {
        // Gets the column name of an item: its alias if it has one, else what follows the first
        // dot, without single quotes. "Lineas.Importe AS 'Total'" gives Total, and
        // "Lineas.Importe" gives Importe.
        auto nombre = [](const QString& Item) {
            QString n = Item.contains(QLatin1String(" AS ")) ? Item.section(QStringLiteral(" AS "), 1)
                                                             : Item.section(QLatin1Char('.'), 1);
            return n.remove(QLatin1Char('\''));
        };
        QStringList sumas, grupos;
        for (const QString& s : d.Sumatorios)
            sumas << nombre(s);
        for (const QString& g : d.Grupos)
            grupos << nombre(g);
        listado.FormatoColumnas = d.FormatoColumnas;
        listado.ColumnasConTotales = sumas.join(QLatin1Char(','));
        // Groups are joined into one expression with "+", such as "Zona+Cliente", whereas the
        // totals above form a comma list.
        listado.GroupExpression = grupos.join(QLatin1Char('+'));
        // Widths match fields by position: "10|-1|20" tags the second field with 999. Asking for a
        // position past the end of the list yields an empty string, so fields without a width are
        // left at 0.
        const QStringList anchos = d.FormatoColumnas.split(QLatin1Char('|'));
        const QList<fw::dataset::TField*>& campos = ClientDataSet1->Fields();
        for (int i = 0; i < campos.size(); ++i)
            if (anchos.value(i).trimmed() == QLatin1String("-1"))
                campos.at(i)->Tag = 999;
    }
    MarcarCamposOcultos(*ClientDataSet1);
    listado.DataSet = ClientDataSet1;
    listado.Titulo = NombreInformeUsuario;
    listado.TieneWordWrap = false;
    listado.Apaisado = opciones.contains(QLatin1String("OrientacionApaisada"));
    listado.LBFont = font();
    // The box starts ticked, so the preview is what the user gets unless it is cleared.
    if (VisualizacionPrevia->isChecked())
        listado.Previsualizar();
    else
        listado.Imprimir();
}

void TfGENEUINF::pbSalirClick(QObject*)
{
    CerrarVentanaMdi(this);
}
