// The offer margins form (MARGNAUX of the offer number alone).
#include "sales/TfOCLIMAUX.h"

#include "common/dialogs/TfGENEEXPR.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "helpers/Expresiones.h"
#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "platform/format/Regional.h"
#include "sales/RutasAuxiliares.h"
#include "sales/TMDOfertas.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace tfOcliMaux {

fw::ui::TColumn ColumnaMargen(const char* Campo, const QString& Titulo, int Ancho)
{
    fw::ui::TColumn c;
    c.FieldName = QLatin1String(Campo);
    c.Title = Titulo;
    c.Width = Ancho;
    return c;
}

// The sections are for positive, negative and zero values; the zero section has only optional
// digits, so a zero margin shows as blank rather than as 0.00.
const QString kFormatoResultado = QStringLiteral("#,##0.00;-#,##0.00;##");

// Null while there is no MDOfertas. The methods below test it and then skip their query.
fw::db::TDbConnection* ConexionMargenes()
{
    return MDOfertas ? MDOfertas->Conexion() : nullptr;
}

} // namespace tfOcliMaux

using namespace tfOcliMaux;

// One slot for the whole program, built on the first call. The form is opened by its registered
// name and its constructor takes only a parent, so the offer window leaves the data here just
// before opening it.
TDatosMargenesOferta& DatosMargenesOferta()
{
    static TDatosMargenesOferta datos;
    return datos;
}

TfOCLIMAUX::TfOCLIMAUX(QWidget* Parent)
    : TfMaestroEstandar(TVarianteMaestro::Rejilla, QStringLiteral("fOCLIMAUX"), Titulo(), QStringLiteral("MARGNAUX"),
                        Parent)
{
    // Copied first, because the edits below and the range set in TrasCrear read Datos. Emptying
    // the slot keeps the next form from starting with this offer's totals.
    Datos = DatosMargenesOferta();
    DatosMargenesOferta() = TDatosMargenesOferta();
    // A new line (the add command, or the one that follows a line saved)
    // is typed from its first column.
    SeleccionarColumnaCero = true;

    auto* cabecera = new QHBoxLayout;
    // A width of 0 means no limit: that edit takes the stretch and fills the rest of the row.
    const auto texto = [&](const QString& Etiqueta, const char* Nombre, const QString& Valor, int Ancho) {
        cabecera->addWidget(new QLabel(Etiqueta, AreaCliente()));
        auto* e = new QLineEdit(Valor, AreaCliente());
        e->setObjectName(QLatin1String(Nombre));
        e->setReadOnly(true);
        if (Ancho > 0)
            e->setMaximumWidth(Ancho);
        cabecera->addWidget(e, Ancho > 0 ? 0 : 1);
        return e;
    };
    EditNumeroOferta = texto(QStringLiteral("N.Oferta"), "EditNumeroOferta", QString::number(Datos.NumeroOferta), 90);
    EditCodigoMargen = texto(QStringLiteral("Código Margen"), "EditCodigoMargen", Datos.CodigoMargen, 140);
    EditDescripcionMargen = texto(QString(), "EditDescripcionMargen", Datos.DescripcionMargen, 0);
    pbActualizarMargenes = new QPushButton(QStringLiteral("Actualizar márgenes"), AreaCliente());
    pbActualizarMargenes->setObjectName(QStringLiteral("pbActualizarMargenes"));
    ConectarBoton(pbActualizarMargenes, QStringLiteral("pbActualizarMargenesClick"));
    cabecera->addWidget(pbActualizarMargenes);
    DisposicionCliente()->insertLayout(0, cabecera);

    fw::ui::TColumn expresion = ColumnaMargen("Expresion", QStringLiteral("Expresion"), 300);
    expresion.ButtonStyle = fw::ui::TColumnButtonStyle::cbsEllipsis;
    DBGrid1->SetColumns({ColumnaMargen("Linea", QStringLiteral("Linea"), 40),
                         ColumnaMargen("Descripcion", QStringLiteral("Descripcion"), 220),
                         ColumnaMargen("Variable", QStringLiteral("Variable"), 80), expresion,
                         ColumnaMargen("Resultado", QStringLiteral("Resultado"), 90)});

    auto* pie = new QHBoxLayout;
    pie->addStretch(1);
    pie->addWidget(new QLabel(QStringLiteral("Total Margen:"), AreaCliente()));
    LabelTotalMargen = new QLabel(AreaCliente());
    LabelTotalMargen->setObjectName(QStringLiteral("LabelTotalMargen"));
    LabelTotalMargen->setMinimumWidth(100);
    LabelTotalMargen->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pie->addWidget(LabelTotalMargen);
    DisposicionCliente()->addLayout(pie);

    SetCampoClave(QStringLiteral("NumeroDocumento"));
    resize(760, 420);
    // Comes last, when the grid and LabelTotalMargen exist; TrasCrear writes to the label and
    // would find a null pointer before this point.
    FormCreate();
}

void TfOCLIMAUX::TrasCrear()
{
    // Only the offer's own lines: the routes' margin lines of its lines
    // ("offer/line") are another document.
    const QString documento = QString::number(Datos.NumeroOferta);
    // The same text at both ends keeps only the exact document: for offer 125 the rows of "125"
    // show and those of "125/1" do not.
    Table1->SetRange({documento}, {documento});
    for (const char* campo : {"Variable", "Resultado"})
        if (auto* f = Table1->FindField(QLatin1String(campo)))
            f->DisplayFormat = QLatin1String(campo) == QLatin1String("Variable")
                                   ? QStringLiteral("#,###.##;-#,###.##;##")
                                   : kFormatoResultado;
    MostrarTotal();
}

void TfOCLIMAUX::RellenarCamposFijos()
{
    const QString documento = QString::number(Datos.NumeroOferta);
    Table1->FieldByName(QStringLiteral("NumeroDocumento"))->SetAsString(documento);
    int linea = 1;
    if (fw::db::TDbConnection* c = ConexionMargenes())
        linea =
            c->Scalar(QStringLiteral("SELECT MAX(Linea) FROM MARGNAUX WHERE NumeroDocumento = ?"), {documento}).toInt()
            + 1;
    Table1->FieldByName(QStringLiteral("Linea"))->SetAsInteger(linea);
}

// Builds the Name=value text, one variable to a line, that an expression is evaluated against. The
// names must stay the same as those offered in DBGrid1EditButtonClick, or a generated expression
// would name a variable that has no value here.
QString TfOCLIMAUX::VariablesLinea(double Variable) const
{
    return QStringLiteral("VARIABLE=") + TextoValorExpresion(Variable) + QStringLiteral("\r\nSubtotal=")
           + TextoValorExpresion(Datos.Subtotal) + QStringLiteral("\r\nBaseImponible=")
           + TextoValorExpresion(Datos.BaseImponible) + QStringLiteral("\r\nImpuestos=")
           + TextoValorExpresion(Datos.Impuestos) + QStringLiteral("\r\nTotalOferta=")
           + TextoValorExpresion(Datos.TotalOferta) + QStringLiteral("\r\n");
}

void TfOCLIMAUX::RecalcularMargenes()
{
    fw::db::TDbConnection* c = ConexionMargenes();
    if (!c)
        return;
    // Each line sees its own value and the offer's totals.
    rutasAuxiliares::EvaluarMargenesDocumento(*c, QString::number(Datos.NumeroOferta),
                                              [this](double Variable) { return VariablesLinea(Variable); });
    // The evaluation works over the connection and not through Table1, so the rows must be read
    // again before the grid can show the new results.
    Table1->Refresh();
    MostrarTotal();
}

void TfOCLIMAUX::MostrarTotal()
{
    double total = 0;
    if (fw::db::TDbConnection* c = ConexionMargenes()) {
        bool ok = false;
        // The sum is asked of the database, so a line still being typed does not count. With no
        // lines the sum is null, and that, like a result that is not finite, ends as 0.
        total = c->Scalar(QStringLiteral("SELECT SUM(Resultado) FROM MARGNAUX WHERE NumeroDocumento = ?"),
                          {QString::number(Datos.NumeroOferta)})
                    .toDouble(&ok);
        if (!ok || !std::isfinite(total))
            total = 0;
    }
    LabelTotalMargen->setText(fw::FormatearConPlantilla(total, kFormatoResultado));
}

void TfOCLIMAUX::pbActualizarMargenesClick(QObject*)
{
    Proteger([this] {
        // A line being edited is not in MARGNAUX yet, and the refresh after the calculation needs
        // the table at rest.
        if (Table1->State() != fw::dataset::TDataSetState::dsBrowse)
            return;
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("¿ Desea actualizar los márgenes ?"), QStringLiteral("NO"), respuesta);
        if (respuesta == QLatin1String("SI"))
            RecalcularMargenes();
    });
}

void TfOCLIMAUX::DBGrid1EditButtonClick(QObject*)
{
    Proteger([this] {
        // The pointer owns the generator and deletes it on every way out. A null form or one of
        // another class makes the cast null, and nothing happens.
        std::unique_ptr<QWidget> forma(TModuloDatos::CrearFormularioRegistrado(QStringLiteral("TfGENEEXPR")));
        auto* generador = qobject_cast<TfGENEEXPR*>(forma.get());
        if (!generador)
            return;
        generador->ListaVariables = {QStringLiteral("VARIABLE"), QStringLiteral("Subtotal"),
                                     QStringLiteral("BaseImponible"), QStringLiteral("Impuestos"),
                                     QStringLiteral("TotalOferta")};
        if (generador->ShowModal() != TDialogoComun::mrOk || generador->Expresion.isEmpty())
            return;
        try {
            // A line already being edited or inserted is left in that state; only a line at rest
            // has to be opened.
            if (Table1->State() == fw::dataset::TDataSetState::dsBrowse)
                Table1->Edit();
            // Only the field changes here. The line is not posted and its Resultado is not worked
            // out by this step.
            Table1->FieldByName(QStringLiteral("Expresion"))->SetAsString(generador->Expresion);
        } catch (const std::exception&) {
            // The line cannot be edited now: the expression is not taken.
        }
    });
}
