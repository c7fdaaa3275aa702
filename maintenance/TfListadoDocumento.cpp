// The document listings over print templates: what the five members share.
#include "maintenance/TfListadoDocumento.h"

#include "common/services/Aspecto.h"
#include "common/services/TfGENEINIC.h"
#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "maintenance/MaestrosMantenimiento.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/Dialect.h"
#include "platform/format/Regional.h"
#include "platform/widgets/MessageService.h"
#include "printing/TfVAZEROVE.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <memory>

using fw::dataset::TDataSetState;

namespace tfListadoDocumento {

const QDateTime kFecha1900(QDate(1900, 1, 1), QTime(0, 0));

// The cursor and the status bar of a listing being built, put back however
// the build ends.
class TEnCurso {
public:
    TEnCurso(bool& Listando, QStatusBar* Barra) : listando_(Listando), barra_(Barra)
    {
        listando_ = true;
        if (barra_)
            barra_->showMessage(QStringLiteral("Creando informe..."));
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~TEnCurso()
    {
        QApplication::restoreOverrideCursor();
        if (barra_)
            barra_->clearMessage();
        listando_ = false;
    }

private:
    bool& listando_;
    QStatusBar* barra_;
};

} // namespace tfListadoDocumento


// ------------------------------------------------------------ rows

QString TFilaListado::Texto(const QString& Campo) const
{
    const QVariant v = Valor(Campo);
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::QDateTime)
        return fw::FechaRegional(v.toDateTime().date());
    return v.toString();
}

QDateTime TFilaListado::Fecha(const QString& Campo) const
{
    const QVariant v = Valor(Campo);
    if (v.isNull())
        return QDateTime();
    QDateTime f = v.typeId() == QMetaType::QString ? QDateTime::fromString(v.toString(), Qt::ISODate) : v.toDateTime();
    if (!f.isValid() && v.typeId() == QMetaType::QString)
        f = QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return f.isValid() && f >= tfListadoDocumento::kFecha1900 ? f : QDateTime();
}

TPreseleccionListado& PreseleccionListado(const QString& ClaseFormulario)
{
    static QHash<QString, TPreseleccionListado> preselecciones;
    return preselecciones[ClaseFormulario.toUpper()];
}

// ------------------------------------------------------------ creation

TfListadoDocumento::TfListadoDocumento(const QString& NombreForm, const QString& Titulo, const QString& TipoDocumento,
                                       const QString& ClaseFormulario, QWidget* Parent)
    : TForm(Parent), fTipoDocumento(TipoDocumento), fClaseFormulario(ClaseFormulario)
{
    setObjectName(NombreForm);
    SetCaption(Titulo);
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    TfGENEINIC::AsignarTecladoEstandar(*this);
    CrearComponentes(Titulo);
}

TfListadoDocumento::~TfListadoDocumento()
{
    fImpresionDirecta = false;
}

void TfListadoDocumento::CrearComponentes(const QString&)
{
    auto* raiz = new QVBoxLayout(this);
    fOpciones = new QFormLayout;
    raiz->addLayout(fOpciones);
    EditCodigoImpreso = new QComboBox(this);
    EditCodigoImpreso->setObjectName(QStringLiteral("EditCodigoImpreso"));
    fOpciones->addRow(QStringLiteral("Formato del Impreso"), EditCodigoImpreso);
    EditDesdeEquipo = AgregarCampo("EditDesdeEquipo", QStringLiteral("Desde Equipo"), QString());
    EditHastaEquipo = AgregarCampo("EditHastaEquipo", QStringLiteral("Hasta"), QStringLiteral("zzzzzzzzzz"));
    // A from-code left with an empty to-code closes the range on itself.
    connect(EditDesdeEquipo, &QLineEdit::editingFinished, this, [this] {
        if (EditHastaEquipo->text().isEmpty() && !EditDesdeEquipo->text().isEmpty())
            EditHastaEquipo->setText(EditDesdeEquipo->text());
    });

    auto* botones = new QHBoxLayout;
    cbVisualizacionPrevia = new QCheckBox(QStringLiteral("Visualización Previa"), this);
    cbVisualizacionPrevia->setObjectName(QStringLiteral("cbVisualizacionPrevia"));
    cbVisualizacionPrevia->setChecked(true);
    botones->addWidget(cbVisualizacionPrevia);
    botones->addStretch(1);
    pbListar = new QPushButton(QStringLiteral("&Listar"), this);
    pbListar->setObjectName(QStringLiteral("pbListar"));
    pbListar->setToolTip(QStringLiteral("Listar por impresora o visualizar en pantalla"));
    pbSalir = new QPushButton(QStringLiteral("&Salir"), this);
    pbSalir->setObjectName(QStringLiteral("pbSalir"));
    pbSalir->setToolTip(QStringLiteral("Salir sin listar"));
    botones->addWidget(pbListar);
    botones->addWidget(pbSalir);
    raiz->addLayout(botones);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    raiz->addWidget(StatusBar1);
    ConectarBoton(pbListar, QStringLiteral("pbListarClick"));
    ConectarBoton(pbSalir, QStringLiteral("pbSalirClick"));
}

QCheckBox* TfListadoDocumento::AgregarOpcion(const char* Nombre, const QString& Texto, bool Marcada)
{
    auto* c = new QCheckBox(Texto, this);
    c->setObjectName(QLatin1String(Nombre));
    c->setChecked(Marcada);
    fOpciones->addRow(QString(), c);
    return c;
}

QLineEdit* TfListadoDocumento::AgregarCampo(const char* Nombre, const QString& Texto, const QString& Valor)
{
    auto* e = new QLineEdit(Valor, this);
    e->setObjectName(QLatin1String(Nombre));
    fOpciones->addRow(Texto, e);
    return e;
}

void TfListadoDocumento::FormCreate()
{
    CargarPlantillas();
    TPreseleccionListado& p = PreseleccionListado(fClaseFormulario);
    if (!p.DesdeEquipoInicial.isEmpty() || !p.HastaEquipoInicial.isEmpty()) {
        SetDesdeEquipoInicial(p.DesdeEquipoInicial);
        SetHastaEquipoInicial(p.HastaEquipoInicial);
    }
    p = TPreseleccionListado();
    ImpresoraIncondicional.clear();
    Listando = false;
    adjustSize();
    setFixedHeight(sizeHint().height());
    if (fImpresionDirecta) {
        cbVisualizacionPrevia->setChecked(false);
        pbListarClick(pbListar);
        Cerrar();
    }
}

// The templates of the type, in the order of the index Clave2 (type and
// code); the first is proposed.
void TfListadoDocumento::CargarPlantillas()
{
    EditCodigoImpreso->clear();
    const QList<TFilaListado> plantillas =
        Filas({QStringLiteral("Codigo"), QStringLiteral("Descripcion")},
              QStringLiteral("FROM IMPRESO WHERE TipoDocumento = ? ORDER BY TipoDocumento, Codigo"), {fTipoDocumento});
    for (const TFilaListado& p : plantillas)
        EditCodigoImpreso->addItem(p.Texto(QStringLiteral("Codigo")), p.Texto(QStringLiteral("Codigo")));
    EditCodigoImpreso->setCurrentIndex(plantillas.isEmpty() ? -1 : 0);
}

QString TfListadoDocumento::DesdeEquipo() const
{
    return EditDesdeEquipo->text();
}

QString TfListadoDocumento::HastaEquipo() const
{
    const QString hasta = EditHastaEquipo->text();
    return hasta.isEmpty() ? QStringLiteral("zzzzzzzzzz") : hasta;
}

void TfListadoDocumento::SetDesdeEquipoInicial(const QString& Valor)
{
    EditDesdeEquipo->setText(Valor);
}

void TfListadoDocumento::SetHastaEquipoInicial(const QString& Valor)
{
    EditHastaEquipo->setText(Valor.isEmpty() ? QStringLiteral("zzzzzzzzzz") : Valor);
}

// ------------------------------------------------------------ reading

QList<TFilaListado> TfListadoDocumento::Filas(const QStringList& Campos, const QString& RestoSQL,
                                              const QVariantList& Valores)
{
    QList<TFilaListado> filas;
    if (!ModuloDatos)
        return filas;
    const QList<QVariantList> leidas =
        ModuloDatos->FilasSentencia(QStringLiteral("SELECT ") + Campos.join(QStringLiteral(", ")) + u' ' + RestoSQL,
                                    Valores, QStringLiteral("Open"));
    for (const QVariantList& l : leidas) {
        TFilaListado f;
        for (int i = 0; i < Campos.size(); ++i) {
            // "Tabla.Campo" and "expr AS Campo" are known by their last name.
            QString nombre = Campos.at(i).section(u' ', -1);
            nombre = nombre.section(u'.', -1);
            f.Poner(nombre, l.value(i));
        }
        filas << f;
    }
    return filas;
}

QString TfListadoDocumento::NombreDe(const QString& Tabla, const QString& CampoClave, const QVariant& Codigo,
                                     const QString& Campo)
{
    if (Codigo.isNull() || Codigo.toString().trimmed().isEmpty())
        return QString();
    const QList<TFilaListado> filas =
        Filas({Campo}, QStringLiteral("FROM ") + Tabla + QStringLiteral(" WHERE ") + CampoClave + QStringLiteral(" = ?"),
              {Codigo});
    return filas.isEmpty() ? QString() : filas.first().Texto(Campo);
}

bool TfListadoDocumento::PasaBaja(const TFilaListado& Equipo, const QCheckBox* Activos, const QCheckBox* ConBaja)
{
    // Empty, or a date before 1/1/1900, is no withdrawal.
    const bool baja = Equipo.Fecha(QStringLiteral("FechaBaja")).isValid();
    return (Activos->isChecked() && !baja) || (ConBaja->isChecked() && baja);
}

// ------------------------------------------------------------ the listing

void TfListadoDocumento::pbListarClick(QObject*)
{
    if (Listando)
        return;
    if (EditCodigoImpreso->currentText().trimmed().isEmpty()) {
        MensajeAviso(QStringLiteral("¡Debe definir el Formato del Impreso"));
        return;
    }
    if (!ValidarSeleccion())
        return;
    tfListadoDocumento::TEnCurso enCurso(Listando, StatusBar1);
    if (!HayDatosOrigen()) {
        MensajeInformacion(QStringLiteral("No existen datos para listar."));
        return;
    }
    try {
        OpcionesImpreso().PrevisualizacionImpreso = cbVisualizacionPrevia->isChecked();
        OpcionesImpreso().CodigoFormatoImpreso = EditCodigoImpreso->currentText().trimmed();
        OpcionesImpreso().SinDialogoImpresora = fImpresionDirecta;
        auto impresion = std::make_unique<TfVAZEROVE>();
        impresion->ImpresoraIncondicional = ImpresoraIncondicional;
        if (!ContextoDatos() || !ContextoDatos()->CreacionTablaOK(impresion->Temporal,
                                                                  Definicion(TituloCabecera(), CamposCabecera(),
                                                                             ClavePrimariaCabecera())))
            throw fw::dataset::TDataSetError(QStringLiteral("No es posible crear la tabla temporal del impreso."));
        const QStringList lineas = CamposLineas();
        if (!lineas.isEmpty()) {
            const QString clave = ClaveCabecera() + QStringLiteral(";Linea;LineaMemo");
            if (!ContextoDatos()->CreacionTablaOK(impresion->LTemporal,
                                                  Definicion(QStringLiteral("Tabla Temporal 2"), lineas, clave)))
                throw fw::dataset::TDataSetError(QStringLiteral("No es posible crear la tabla temporal del impreso."));
            impresion->LTemporal->SetIndexFieldNames(clave);
            impresion->LTemporal->SetMasterFields(ClaveCabecera());
        }
        if (GenerarDatosListado(*impresion))
            impresion->ImprimirDocumento();
    } catch (const fw::dataset::EAbort&) {
        fw::dataset::FalloTolerado("a listing stopped by a check that told the user");
    } catch (const std::exception& e) {
        MensajeError(QString::fromStdString(e.what()));
    }
}

// The definition of a temporary table: its columns as a structure file
// gives them and its primary key.
QString TfListadoDocumento::Definicion(const QString& Titulo, const QStringList& Campos, const QString& Clave)
{
    QString texto = Titulo + QStringLiteral("\r\n");
    const QStringList claves = Clave.split(u';');
    for (int i = 0; i < Campos.size(); ++i) {
        const QString nombre = Campos.at(i).section(u'/', 0, 0);
        texto += QStringLiteral("/C/%1/%2/%3\r\n")
                     .arg(i + 1)
                     .arg(Campos.at(i))
                     .arg(claves.contains(nombre, Qt::CaseInsensitive) ? QStringLiteral("*") : QString());
    }
    return texto + QStringLiteral("/I/1/<Primary>/") + Clave + QStringLiteral("\r\n");
}

bool TfListadoDocumento::GenerarDatosListado(TfVAZEROVE& Impresion)
{
    TZRBTable& cabecera = *Impresion.Temporal;
    fLineas = CamposLineas().isEmpty() ? nullptr : Impresion.LTemporal;
    cabecera.EmptyTable();
    if (fLineas)
        fLineas->EmptyTable();
    auto& mensajes = fw::ui::TMessageService::Instance();
    mensajes.ListadoCancelado = false;
    if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
        servicios->ListadoCancelado = false;
    const QList<TFilaListado> documentos = Documentos();
    for (const TFilaListado& d : documentos) {
        // The user may press Esc between two documents.
        QCoreApplication::processEvents();
        if (mensajes.ListadoCancelado)
            break;
        cabecera.Append();
        LlenarCabecera(cabecera, d);
        if (CabeceraRepetidaPermitida()) {
            try {
                cabecera.Post();
            } catch (const std::exception&) {
                fw::dataset::FalloTolerado("a document header already stored takes the lines of the next one");
                cabecera.Cancel();
            }
        } else {
            cabecera.Post();
        }
        fClaveDocumento = d.Valor(ClaveCabecera());
        fLinea = 0;
        AgregarLineas(d);
    }
    fLineas = nullptr;
    if (mensajes.ListadoCancelado)
        return false;
    cabecera.First();
    return true;
}

void TfListadoDocumento::Asignar(TZRBTable& Tabla, const QString& Campo, const QVariant& Valor)
{
    fw::dataset::TField* campo = Tabla.FieldByName(Campo);
    if (Valor.isNull() || (Valor.typeId() == QMetaType::QString && Valor.toString().isEmpty())) {
        campo->Clear();
        return;
    }
    if (campo->DataType() == fw::db::TColumnKind::DateTime) {
        TFilaListado f;
        f.Poner(Campo, Valor);
        const QDateTime fecha = f.Fecha(Campo);
        if (fecha.isValid())
            campo->SetAsDateTime(fecha);
        else
            campo->Clear();
        return;
    }
    if (campo->DataType() == fw::db::TColumnKind::Text && campo->Size() > 0)
        campo->SetAsString(Valor.toString().left(campo->Size()));
    else
        campo->SetValue(Valor);
}

void TfListadoDocumento::AgregarLinea(const QString& Clave, const QList<QPair<QString, QVariant>>& Valores)
{
    AgregarLineaNumero(Clave, ++fLinea, Valores);
}

void TfListadoDocumento::AgregarLineaNumero(const QString& Clave, int Linea,
                                            const QList<QPair<QString, QVariant>>& Valores)
{
    if (!fLineas)
        return;
    fLineas->Append();
    Asignar(*fLineas, Clave, fClaveDocumento);
    fLineas->FieldByName(QStringLiteral("Linea"))->SetAsInteger(Linea);
    fLineas->FieldByName(QStringLiteral("LineaMemo"))->SetAsInteger(0);
    for (const auto& [campo, valor] : Valores)
        Asignar(*fLineas, campo, valor);
    fLineas->Post();
}

// ------------------------------------------------------------ closing

void TfListadoDocumento::pbSalirClick(QObject*)
{
    Cerrar();
}

void TfListadoDocumento::FormCloseQuery(bool& CanClose)
{
    CanClose = !Listando;
}
