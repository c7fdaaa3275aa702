// The warehouse's document listings over print templates: what they share.
#include "warehouse/TfListadoAlmacen.h"

#include "common/services/TfGENEINIC.h"
#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBQuery.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/widgets/MessageService.h"
#include "printing/TfVAZEROVE.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <memory>

namespace tfListadoAlmacen {

// The cursor and the status bar of a listing being built, put back however
// the build ends.
class TListadoEnCurso {
public:
    TListadoEnCurso(bool& Listando, QStatusBar* Barra) : listando_(Listando), barra_(Barra)
    {
        listando_ = true;
        if (barra_)
            barra_->showMessage(QStringLiteral("Creando informe..."));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QCoreApplication::processEvents();
    }
    ~TListadoEnCurso()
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

} // namespace tfListadoAlmacen

TfListadoAlmacen::TfListadoAlmacen(const QString& NombreForm, const QString& Titulo, const QString& TipoDocumento,
                                   QWidget* Parent)
    : TForm(Parent), fTipoDocumento(TipoDocumento)
{
    setObjectName(NombreForm);
    SetCaption(Titulo);
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    TfGENEINIC::AsignarTecladoEstandar(*this);
    auto* raiz = new QVBoxLayout(this);
    fOpciones = new QFormLayout;
    raiz->addLayout(fOpciones);
    EditFormatoImpreso = new QComboBox(this);
    EditFormatoImpreso->setObjectName(QStringLiteral("EditFormatoImpreso"));
    fOpciones->addRow(QStringLiteral("Formato del Impreso"), EditFormatoImpreso);

    auto* botones = new QHBoxLayout;
    VisualizacionPrevia = new QCheckBox(QStringLiteral("Visualización Previa"), this);
    VisualizacionPrevia->setObjectName(QStringLiteral("VisualizacionPrevia"));
    VisualizacionPrevia->setChecked(true);
    botones->addWidget(VisualizacionPrevia);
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

QLineEdit* TfListadoAlmacen::AgregarCampo(const char* Nombre, const QString& Texto, const QString& Valor)
{
    auto* e = new QLineEdit(Valor, this);
    e->setObjectName(QLatin1String(Nombre));
    fOpciones->addRow(Texto, e);
    return e;
}

// The templates of the kind, in the order of the index Clave2 (kind and
// code); the first is proposed, none when there is none.
void TfListadoAlmacen::CargarPlantillas()
{
    EditFormatoImpreso->clear();
    if (ModuloDatos) {
        const QList<QVariantList> filas = ModuloDatos->FilasSentencia(
            QStringLiteral("SELECT Codigo, Descripcion FROM IMPRESO WHERE TipoDocumento = ? ORDER BY TipoDocumento, "
                           "Codigo"),
            {fTipoDocumento}, QStringLiteral("Open"));
        for (const QVariantList& f : filas)
            EditFormatoImpreso->addItem(f.value(0).toString() + QStringLiteral(" - ") + f.value(1).toString(),
                                        f.value(0).toString());
        EditFormatoImpreso->setCurrentIndex(filas.isEmpty() ? -1 : 0);
    }
    adjustSize();
}

std::unique_ptr<TZRBQuery> TfListadoAlmacen::Consulta(const QString& Sentencia, const QVariantList& Valores)
{
    auto q = std::make_unique<TZRBQuery>();
    if (TContextoDatos* contexto = ContextoDatos())
        q->SetConnection(contexto->Database());
    q->SetSQLText(Sentencia);
    q->Params = Valores;
    if (!ModuloDatos || !ModuloDatos->EjecutarQuery(q.get(), QStringLiteral("Open")))
        return nullptr;
    return q;
}

bool TfListadoAlmacen::ListadoCancelado()
{
    TfGENEINIC* servicios = TfGENEINIC::Instancia();
    return fw::ui::TMessageService::Instance().ListadoCancelado || (servicios && servicios->ListadoCancelado);
}

void TfListadoAlmacen::pbListarClick(QObject*)
{
    if (Listando)
        return;
    if (EditFormatoImpreso->currentIndex() < 0 || EditFormatoImpreso->currentData().toString().trimmed().isEmpty()) {
        MensajeAviso(QStringLiteral("¡Debe definir el Formato del Impreso"));
        return;
    }
    if (!ValidarDatosListado())
        return;
    tfListadoAlmacen::TListadoEnCurso enCurso(Listando, StatusBar1);
    Listado();
}

void TfListadoAlmacen::Listado()
{
    try {
        OpcionesImpreso().PrevisualizacionImpreso = VisualizacionPrevia->isChecked();
        OpcionesImpreso().CodigoFormatoImpreso = EditFormatoImpreso->currentData().toString().trimmed();
        OpcionesImpreso().SinDialogoImpresora = ImpresionDirecta;
        auto impresion = std::make_unique<TfVAZEROVE>();
        impresion->ImpresoraIncondicional = ImpresoraIncondicional;
        if (!CrearTablas(*impresion))
            throw fw::dataset::TDataSetError(QStringLiteral("No es posible crear la tabla temporal del impreso."));
        fw::ui::TMessageService::Instance().ListadoCancelado = false;
        if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
            servicios->ListadoCancelado = false;
        if (PrepararDatosListado(*impresion))
            impresion->ImprimirDocumento();
    } catch (const fw::dataset::EAbort&) {
        fw::dataset::FalloTolerado("a listing stopped by a check that told the user");
    } catch (const std::exception& e) {
        MensajeError(QString::fromStdString(e.what()));
    }
}

QString TfListadoAlmacen::DefinicionTabla(const QString& Titulo, const QStringList& Campos, const QString& Clave)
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

void TfListadoAlmacen::Asignar(TZRBTable& Tabla, const QString& Campo, const QVariant& Valor)
{
    fw::dataset::TField* campo = Tabla.FindField(Campo);
    if (!campo)
        return;
    if (Valor.isNull() || (Valor.typeId() == QMetaType::QString && Valor.toString().isEmpty())) {
        campo->Clear();
        return;
    }
    if (campo->DataType() == fw::db::TColumnKind::DateTime) {
        QDateTime f = Valor.typeId() == QMetaType::QString
                          ? QDateTime::fromString(Valor.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                          : Valor.toDateTime();
        if (!f.isValid() && Valor.typeId() == QMetaType::QString)
            f = QDateTime::fromString(Valor.toString(), Qt::ISODate);
        if (f.isValid() && f.date() >= QDate(1900, 1, 1))
            campo->SetAsDateTime(f);
        else
            campo->Clear();
        return;
    }
    if (campo->DataType() == fw::db::TColumnKind::Text && campo->Size() > 0)
        campo->SetAsString(Valor.toString().left(campo->Size()));
    else
        campo->SetValue(Valor);
}

void TfListadoAlmacen::pbSalirClick(QObject*)
{
    Cerrar();
}

void TfListadoAlmacen::FormCloseQuery(bool& CanClose)
{
    CanClose = !Listando;
}
