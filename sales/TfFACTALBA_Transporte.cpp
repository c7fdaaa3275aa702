// The transport and packing data of an invoiced delivery note: its header
// is locked once invoiced, but the carrier, weights and packages are often
// completed afterwards, through their own command and a name=value dialog.
#include "sales/TfFACTALBA.h"

#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "helpers/Textos.h"
#include "platform/db/DbConnection.h"
#include "platform/format/Regional.h"
#include "platform/widgets/TDBComboBox.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QWidget>

namespace tfFactAlbaTransporte {

// The dialog's lines in their order.
const char* const kCamposTransporte[] = {"Transportista", "Reexpedidor", "TransportistaReexpedidor",
                                         "Incoterms",     "PesoNeto",    "PesoBruto",
                                         "NumeroBultos",  "Volumen",     "TipoEmbalaje",
                                         "MarcasEmbalaje"};
// The numbers the dialog gives back, checked before anything is written.
const char* const kNumerosTransporte[] = {"PesoNeto", "PesoBruto", "Volumen"};

// The code after "|" of a carrier's line ("Name|Code"); 0 when none.
int CodigoTransportista(const QString& Valor)
{
    const qsizetype barra = Valor.lastIndexOf(u'|');
    return barra < 0 ? 0 : Valor.mid(barra + 1).trimmed().toInt();
}

QString NumeroTransporte(const fw::dataset::TField* Campo)
{
    return Campo->IsNull() ? QString() : fw::NumeroGeneralRegional(Campo->AsFloat());
}

} // namespace tfFactAlbaTransporte

using namespace tfFactAlbaTransporte;

void TfFACTALBA::CrearMenuTransporte()
{
    MenuTransporte = new QMenu(this);
    MenuTransporte->setObjectName(QStringLiteral("MenuTransporte"));
    ModificarDatosdeTransporte = MenuTransporte->addAction(QStringLiteral("Modificar Datos de Transporte"));
    ModificarDatosdeTransporte->setObjectName(QStringLiteral("ModificarDatosdeTransporte"));
    connect(ModificarDatosdeTransporte, &QAction::triggered, this, [this] { ModificarDatosdeTransporteClick(); });
    connect(MenuTransporte, &QMenu::aboutToShow, this, [this] { MenuTransportePopup(MenuTransporte); });
    // The pop-up of the transport ("Portes") and packing pages.
    for (const char* nombre : {"TabSheetPortes", "TabSheetEmbalaje"}) {
        auto* pagina = findChild<QWidget*>(QLatin1String(nombre));
        if (!pagina)
            continue;
        pagina->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(pagina, &QWidget::customContextMenuRequested, this,
                [this, pagina](const QPoint& Punto) { MenuTransporte->popup(pagina->mapToGlobal(Punto)); });
    }
}

void TfFACTALBA::MenuTransportePopup(QObject*)
{
    // Only a note with a line invoiced (final or provisional): the header
    // of any other is edited on the form itself.
    ModificarDatosdeTransporte->setEnabled(Facturado());
}

void TfFACTALBA::ModificarDatosdeTransporteClick(QObject*)
{
    const int numero = NumeroAlbaranActual();
    if (numero == 0 || EditandoCabecera() || EditandoLineas())
        return;
    QString respuesta;
    MensajeConfirmacion(
        QStringLiteral("¿Está vd. seguro de modificar los datos de Transporte de un albarán facturado?"),
        QStringLiteral("NO"), respuesta);
    if (respuesta != QLatin1String("SI"))
        return;

    QStringList transportistas;
    QHash<int, QString> nombres;
    if (fw::db::TDbConnection* c = ConexionDocumento())
        c->ReadRows(QStringLiteral("SELECT Nombre, Codigo FROM TRANSPRT ORDER BY Nombre, Codigo"), {}, 2,
                    [&](const QVariant* v) {
                        nombres.insert(v[1].toInt(), v[0].toString().trimmed());
                        transportistas << v[0].toString().trimmed() + u'|' + QString::number(v[1].toInt());
                    });
    const auto campo = [this](const char* Nombre) { return Table1->FieldByName(QLatin1String(Nombre)); };
    const auto transportista = [&](const char* Campo) {
        const int codigo = campo(Campo)->AsInteger();
        return codigo == 0 ? QString() : nombres.value(codigo) + u'|' + QString::number(codigo);
    };
    const QString crlf = QStringLiteral("\r\n");
    // The values shown, by the dialog's names.
    const QHash<QString, QString> mostrados{
        {QStringLiteral("Transportista"), transportista("CodigoTransporte")},
        {QStringLiteral("Reexpedidor"), campo("Reexpedidor")->AsString()},
        {QStringLiteral("TransportistaReexpedidor"), transportista("CodigoReexpedidor")},
        {QStringLiteral("Incoterms"), campo("Incoterms")->AsString()},
        {QStringLiteral("PesoNeto"), NumeroTransporte(campo("PesoNeto"))},
        {QStringLiteral("PesoBruto"), NumeroTransporte(campo("PesoBruto"))},
        {QStringLiteral("NumeroBultos"), NumeroTransporte(campo("NumeroBultos"))},
        {QStringLiteral("Volumen"), NumeroTransporte(campo("Volumen"))},
        {QStringLiteral("TipoEmbalaje"), campo("TipoEmbalaje")->AsString()},
        {QStringLiteral("MarcasEmbalaje"), campo("MarcasEmbalaje")->AsString()}};
    QString defecto, actuales;
    for (const char* c : kCamposTransporte) {
        defecto += QLatin1String(c) + u'=' + crlf;
        actuales += QLatin1String(c) + u'=' + mostrados.value(QLatin1String(c)) + crlf;
    }
    QStringList incoterms;
    for (int i = 0; i < EditIncoterms->count(); ++i)
        incoterms << EditIncoterms->itemText(i);
    const QString listas = QStringLiteral("Transportista=") + transportistas.join(u',') + crlf
                           + QStringLiteral("TransportistaReexpedidor=") + transportistas.join(u',') + crlf
                           + QStringLiteral("Incoterms=") + incoterms.join(u',') + crlf;
    const QString resultado = TModuloDatos::EditarRegistroINI(defecto, actuales, QStringLiteral("Datos transporte"),
                                                              QStringLiteral("Campo;Valor"), listas, QString());
    const auto valor = [&](const char* Nombre) {
        QString v;
        ValorParametro(QLatin1String(Nombre), resultado, v);
        return v.trimmed();
    };
    // A number typed wrong is told, and nothing is written.
    for (const char* n : kNumerosTransporte)
        if (!valor(n).isEmpty() && !ValidarFloat(valor(n), QLatin1String(n)))
            return;
    if (!valor("NumeroBultos").isEmpty() && !ValidarEntero(valor("NumeroBultos"), QStringLiteral("NumeroBultos")))
        return;

    ModificandoObservaciones = true;
    Proteger([&] {
        if (ModuloDatos)
            DatosAnteriores = ModuloDatos->GuardaValoresAnterioresRegistro(Table1);
        Table1->Edit();
        // The shipment guard cancels the edit when a value a carrier's
        // shipment depends on changes: nothing more is written then.
        // A value given back as it was shown leaves its field as it is.
        const auto poner = [&](const char* Nombre, const char* Campo, const QVariant& Valor) {
            if (Table1->State() == fw::dataset::TDataSetState::dsEdit
                && valor(Nombre) != mostrados.value(QLatin1String(Nombre)).trimmed())
                campo(Campo)->SetValue(Valor);
        };
        poner("Transportista", "CodigoTransporte", CodigoTransportista(valor("Transportista")));
        poner("Reexpedidor", "Reexpedidor", valor("Reexpedidor"));
        poner("TransportistaReexpedidor", "CodigoReexpedidor", CodigoTransportista(valor("TransportistaReexpedidor")));
        poner("Incoterms", "Incoterms", valor("Incoterms"));
        for (const char* n : kNumerosTransporte)
            poner(n, n, TextoAFloat(valor(n), QString()));
        poner("NumeroBultos", "NumeroBultos", valor("NumeroBultos").toInt());
        poner("TipoEmbalaje", "TipoEmbalaje", valor("TipoEmbalaje"));
        poner("MarcasEmbalaje", "MarcasEmbalaje", valor("MarcasEmbalaje"));
        if (Table1->State() == fw::dataset::TDataSetState::dsEdit)
            GrabarDatos(Table1);
    });
    if (EditandoCabecera())
        Proteger([this] { Table1->Cancel(); });
    ModificandoObservaciones = false;
}
