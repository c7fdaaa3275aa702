// The contact persons of one owner record (table CONTACTO).
#include "common/masters/TfGENECONT.h"

#include "common/services/Excepciones.h"
#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/Abort.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBMemo.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>
#include <QVBoxLayout>

namespace geneCont {

const QString kBloqueo = QStringLiteral("Nuevo Contacto");

QString Texto(const fw::dataset::TDataSet* Tabla, const char* Campo)
{
    const fw::dataset::TField* f = Tabla ? Tabla->FindField(QLatin1String(Campo)) : nullptr;
    return f ? f->AsString() : QString();
}

// The first local file a drag carries; empty when it carries none.
QString ArchivoArrastrado(const QMimeData* Datos)
{
    if (!Datos)
        return QString();
    for (const QUrl& url : Datos->urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return QString();
}

// What the photo panel does with the files dragged onto it: a drop is
// taken only while the row has a contact code to key the photo by.
class TFiltroPanelFoto : public QObject {
public:
    explicit TFiltroPanelFoto(TfGENECONT* Form) : QObject(Form), fForm(Form) { }

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override
    {
        if (Evento->type() == QEvent::DragEnter || Evento->type() == QEvent::DragMove) {
            auto* e = static_cast<QDragMoveEvent*>(Evento);
            if (!ArchivoArrastrado(e->mimeData()).isEmpty() && !fForm->ClaveFotoContacto().endsWith(u'|'))
                e->acceptProposedAction();
            else
                e->ignore();
            return true;
        }
        if (Evento->type() == QEvent::Drop) {
            auto* e = static_cast<QDropEvent*>(Evento);
            const QString archivo = ArchivoArrastrado(e->mimeData());
            if (archivo.isEmpty())
                return false;
            e->acceptProposedAction();
            fForm->AsignarFotoContacto(archivo);
            return true;
        }
        return QObject::eventFilter(Objeto, Evento);
    }

private:
    TfGENECONT* fForm;
};

} // namespace geneCont

TfGENECONT::TfGENECONT(QWidget* Parent)
    : TfMaestroEstandar(TVarianteMaestro::Ficha, QStringLiteral("fGENECONT"), QStringLiteral("Personas de Contacto"),
                        QStringLiteral("CONTACTO"), Parent)
{
    QGridLayout* rejilla = CrearRejillaFicha();
    int fila = 0;
    auto edit = [&](fw::ui::TDBEdit*& Control, const char* Nombre, const char* Campo, const QString& Titulo) {
        Control = EnlazarControlFicha(new fw::ui::TDBEdit(AreaCliente()), Nombre, Campo);
        AgregarEtiquetaFicha(rejilla, (QByteArray("Label") + Campo).constData(), Titulo, Control, fila++);
    };
    edit(EditCodigoContacto, "EditCodigoContacto", "CodigoContacto", QStringLiteral("Código"));
    edit(EditNombre, "EditNombre", "Nombre", QStringLiteral("Nombre"));
    edit(EditRazonSocial, "EditRazonSocial", "RazonSocial", QStringLiteral("Razón Social"));
    edit(EditDireccion, "EditDireccion", "Direccion", QStringLiteral("Dirección"));
    edit(EditCodigoPostal, "EditCodigoPostal", "CodigoPostal", QStringLiteral("Código Postal"));
    edit(EditPoblacion, "EditPoblacion", "Poblacion", QStringLiteral("Población"));
    edit(EditProvincia, "EditProvincia", "Provincia", QStringLiteral("Provincia/País"));
    edit(EditPais, "EditPais", "Pais", QString());
    edit(EditCIF, "EditCIF", "CIF", QStringLiteral("CIF"));
    edit(EditTelefono, "EditTelefono", "Telefono", QStringLiteral("Teléfono"));
    edit(EditFax, "EditFax", "Fax", QStringLiteral("FAX"));
    edit(EditDirecCorreoElectronico, "EditDirecCorreoElectronico", "DirecCorreoElectronico",
         QStringLiteral("Correo Electrónico"));
    edit(EditDirecPaginaWeb, "EditDirecPaginaWeb", "DirecPaginaWeb", QStringLiteral("Página Web"));
    EditIdioma = EnlazarControlFicha(new fw::ui::TDBComboBox(AreaCliente()), "EditIdioma", "Idioma");
    AgregarEtiquetaFicha(rejilla, "LabelIdioma", QStringLiteral("Idioma"), EditIdioma, fila++);
    edit(EditCargo, "EditCargo", "Cargo", QStringLiteral("Cargo/Ocupación"));
    edit(EditDepartamento, "EditDepartamento", "Departamento", QStringLiteral("Departamento"));
    MemoOtrosDatos = EnlazarControlFicha(new fw::ui::TDBMemo(AreaCliente()), "MemoOtrosDatos", "OtrosDatos");
    AgregarEtiquetaFicha(rejilla, "LabelOtrosDatos", QStringLiteral("Otros Datos"), MemoOtrosDatos, fila);
    rejilla->setRowStretch(fila++, 1);
    pbIrA_AbrirCorreoElectronico = new QPushButton(QStringLiteral("Abrir el Correo Electrónico"), AreaCliente());
    pbIrA_AbrirCorreoElectronico->setObjectName(QStringLiteral("pbIrA_AbrirCorreoElectronico"));
    pbIrA_AbrirPaginaWeb = new QPushButton(QStringLiteral("Abrir la Página Web"), AreaCliente());
    pbIrA_AbrirPaginaWeb->setObjectName(QStringLiteral("pbIrA_AbrirPaginaWeb"));
    rejilla->addWidget(pbIrA_AbrirCorreoElectronico, fila, 0);
    rejilla->addWidget(pbIrA_AbrirPaginaWeb, fila, 1);
    connect(pbIrA_AbrirCorreoElectronico, &QPushButton::clicked, this,
            [this] { pbIrA_AbrirCorreoElectronicoClick(pbIrA_AbrirCorreoElectronico); });
    connect(pbIrA_AbrirPaginaWeb, &QPushButton::clicked, this,
            [this] { pbIrA_AbrirPaginaWebClick(pbIrA_AbrirPaginaWeb); });
    rejilla->setColumnStretch(1, 1);

    // The photo: a panel beside the fields that takes dropped files, with
    // its pop-up menu to choose a file or remove the picture.
    PanelFoto = new QFrame(AreaCliente());
    PanelFoto->setObjectName(QStringLiteral("PanelFoto"));
    PanelFoto->setFrameShape(QFrame::StyledPanel);
    PanelFoto->setFixedSize(160, 200);
    PanelFoto->setAcceptDrops(true);
    PanelFoto->installEventFilter(new geneCont::TFiltroPanelFoto(this));
    ImagenFoto = new QLabel(PanelFoto);
    ImagenFoto->setObjectName(QStringLiteral("ImagenFoto"));
    ImagenFoto->setAlignment(Qt::AlignCenter);
    (new QVBoxLayout(PanelFoto))->addWidget(ImagenFoto);
    PopupFoto = new QMenu(this);
    PopupFoto->setObjectName(QStringLiteral("PopupFoto"));
    Examinar1 = PopupFoto->addAction(QStringLiteral("Examinar..."));
    Examinar1->setObjectName(QStringLiteral("Examinar1"));
    BorrarlaImgen1 = PopupFoto->addAction(QStringLiteral("&Borrar la Imágen"));
    BorrarlaImgen1->setObjectName(QStringLiteral("BorrarlaImgen1"));
    connect(Examinar1, &QAction::triggered, this, [this] { Examinar1Click(Examinar1); });
    connect(BorrarlaImgen1, &QAction::triggered, this, [this] { BorrarlaImgen1Click(BorrarlaImgen1); });
    PanelFoto->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(PanelFoto, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& Punto) { PopupFoto->popup(PanelFoto->mapToGlobal(Punto)); });
    rejilla->addWidget(PanelFoto, 0, 2, 8, 1, Qt::AlignTop);

    SetCampoClave(EditCodigoContacto);
    resize(640, 620);
    FormCreate();
}

TfGENECONT::~TfGENECONT()
{
    LiberarBloqueo();
}

QString TfGENECONT::TituloContactos(const QString& NombreTabla, const QString& Codigo, const QString& Nombre)
{
    QString titulo = QStringLiteral("Personas de Contacto");
    if (NombreTabla == QLatin1String("CLIENTE"))
        titulo += QStringLiteral(" del Cliente");
    else if (NombreTabla == QLatin1String("PROVEEDR"))
        titulo += QStringLiteral(" del Proveedor");
    else if (NombreTabla == QLatin1String("AGENTE"))
        titulo += QStringLiteral(" del Agente");
    else if (NombreTabla == QLatin1String("TRANSPRT"))
        titulo += QStringLiteral(" del Transportista");
    else
        titulo += QStringLiteral(" del ") + NombreTabla;
    return titulo + u' ' + Codigo + u'-' + Nombre;
}

void TfGENECONT::TrasCrear()
{
    if (ModuloDatos)
        NombreTablaContactos = ModuloDatos->NombreTablaOriginal(NombreTablaContactos);
    QString nombre;
    // The owner's name; none when the owner or its table is not there.
    if (ModuloDatos)
        nombre =
            ModuloDatos->MirarRegistroSinTabla(NombreTablaContactos, CodigoTablaContactos, QStringLiteral("Nombre"))
                .toList()
                .value(0)
                .toString();
    SetCaption(TituloContactos(NombreTablaContactos, CodigoTablaContactos, nombre));
    if (ModuloDatos && ModuloDatos->ParamGenerales && ModuloDatos->ParamGenerales->Active())
        if (const fw::dataset::TField* idiomas = ModuloDatos->ParamGenerales->FindField(QStringLiteral("Idiomas")))
            EditIdioma->SetItems(
                idiomas->AsString().split(QRegularExpression(QStringLiteral("\\r\\n|\\n")), Qt::SkipEmptyParts));
    Proteger([this] {
        Table1->SetRange({NombreTablaContactos, CodigoTablaContactos}, {NombreTablaContactos, CodigoTablaContactos});
    });

    // What a save, a cancel and a delete of a contact add to the pattern.
    Table1->BeforePost = [this](fw::dataset::TDataSet&) {
        Table1BeforePost(Table1);
        NumerarContacto();
    };
    Table1->AfterPost = [this](fw::dataset::TDataSet&) {
        try {
            Table1AfterPost(Table1);
        } catch (...) {
            LiberarBloqueo();
            throw;
        }
        // A release that could not keep the row is told by the save that
        // asked for it (GrabarTabla1).
        LiberarBloqueo();
    };
    Table1->BeforeCancel = [this](fw::dataset::TDataSet&) { Table1BeforeCancel(Table1); };
    auto trasMover = Table1->AfterScroll;
    Table1->AfterScroll = [this, trasMover](fw::dataset::TDataSet& Tabla) {
        if (trasMover)
            trasMover(Tabla);
        Table1AfterScroll(Table1);
    };
    Table1AfterScroll(Table1);
    Table1->BeforeDelete = [this](fw::dataset::TDataSet&) { Table1BeforeDelete(Table1); };
}

void TfGENECONT::FormShow(QObject*)
{
    if (TfGENEINIC* servicios = Servicios())
        servicios->SetInternacionalizacion(this);
}

void TfGENECONT::RellenarCamposFijos()
{
    Table1->FieldByName(QStringLiteral("NombreTabla"))->SetAsString(NombreTablaContactos);
    Table1->FieldByName(QStringLiteral("CodigoTabla"))->SetAsString(CodigoTablaContactos);
}

void TfGENECONT::NumerarContacto()
{
    if (!ModuloDatos)
        return;
    if (!fBloqueoTomado) {
        if (!ModuloDatos->LockTableON(geneCont::kBloqueo))
            fw::dataset::Abort(); // the user has been told who holds it
        fBloqueoTomado = true;
    }
    Table1->FieldByName(QStringLiteral("FKeyNombreTabla"))->SetAsString(geneCont::Texto(Table1, "NombreTabla"));
    Table1->FieldByName(QStringLiteral("FKeyClaveRegistro"))->SetAsString(geneCont::Texto(Table1, "CodigoTabla"));
    bool correcta = false;
    // On the company's connection, whoever the form's owner is: the form is
    // also shown as a dialog outside the main window.
    const QList<QVariantList> filas = ModuloDatos->FilasSentencia(QStringLiteral("SELECT MAX(Codigo) FROM CONTACTO"),
                                                                  {}, QStringLiteral("Open"), nullptr, &correcta);
    if (!correcta) {
        LiberarBloqueo();
        throw std::runtime_error("No se ha podido numerar el contacto");
    }
    const int maximo = filas.isEmpty() || filas.first().isEmpty() ? 0 : filas.first().first().toInt();
    Table1->FieldByName(QStringLiteral("Codigo"))->SetAsInteger(maximo + 1);
}

void TfGENECONT::GrabarTabla1()
{
    const bool insertando = Table1->State() == fw::dataset::TDataSetState::dsInsert;
    // What the controls still hold belongs to the row kept.
    if (insertando || Table1->State() == fw::dataset::TDataSetState::dsEdit)
        Table1->UpdateRecord();
    QVariantList valores, claveAnterior;
    for (const fw::dataset::TField* f : Table1->Fields())
        valores << f->Value();
    for (const char* campo : {"NombreTabla", "CodigoTabla", "CodigoContacto"})
        claveAnterior << Table1->FieldByName(QLatin1String(campo))->OldValue();
    fMotivoNoConfirmado.clear();
    try {
        TfMaestroEstandar::GrabarTabla1();
    } catch (...) {
        // A post that failed (or was refused) gives the lock back at once.
        LiberarBloqueo();
        throw;
    }
    LiberarBloqueo();
    if (fMotivoNoConfirmado.isEmpty())
        return;
    // The row went to the table but could not be kept: it is not stored,
    // and the user gets it back to save again, with the reason.
    fw::db::TDbError error;
    error.Class = fw::db::TDbErrorClass::Other;
    error.Text = QStringLiteral("No se ha podido confirmar la grabación del contacto: ") + fMotivoNoConfirmado;
    fMotivoNoConfirmado.clear();
    VolverAEdicion(insertando, valores, claveAnterior);
    throw fw::db::TDbException(error);
}

void TfGENECONT::VolverAEdicion(bool Insertando, const QVariantList& Valores, const QVariantList& ClaveAnterior)
{
    Table1->Refresh();
    if (Insertando) {
        Table1->Insert();
    } else {
        if (!Table1->Locate(QStringLiteral("NombreTabla;CodigoTabla;CodigoContacto"), QVariant(ClaveAnterior)))
            return; // gone meanwhile: nothing to edit again
        Table1->Edit();
    }
    const QList<fw::dataset::TField*>& campos = Table1->Fields();
    for (int i = 0; i < campos.size() && i < Valores.size(); ++i)
        if (!campos.at(i)->ReadOnly && campos.at(i)->FieldKind() == fw::dataset::TFieldKind::Data)
            campos.at(i)->SetValue(Valores.at(i));
}

bool TfGENECONT::LiberarBloqueo()
{
    if (!fBloqueoTomado)
        return true;
    fBloqueoTomado = false;
    if (!ModuloDatos || ModuloDatos->LockTableOFF())
        return true;
    TfGENEINIC* servicios = Servicios();
    TZRBDatabase* conexion = servicios ? servicios->Database() : nullptr;
    fMotivoNoConfirmado = conexion && conexion->Conexion() ? conexion->Conexion()->LastError().Text : QString();
    if (fMotivoNoConfirmado.isEmpty())
        fMotivoNoConfirmado = QStringLiteral("la base de datos no ha confirmado la grabación");
    return false;
}

QString TfGENECONT::ClaveFotoContacto() const
{
    return geneCont::Texto(Table1, "NombreTabla") + u'|' + geneCont::Texto(Table1, "CodigoTabla") + u'|'
           + geneCont::Texto(Table1, "CodigoContacto");
}

void TfGENECONT::BorrarFotoContacto()
{
    if (!ModuloDatos)
        return;
    const QString r = ModuloDatos->EjecutarSentenciaSQLParametros(
        QStringLiteral("DELETE FROM BLOBTAB WHERE NombreTabla = ? AND ClaveTabla = ?"), QString(), QString(),
        {QStringLiteral("CONTACTO"), ClaveFotoContacto()});
    if (r.startsWith(QLatin1String("Error. ")))
        throw std::runtime_error(r.toStdString());
}

void TfGENECONT::Table1BeforeCancel(QObject*)
{
    LiberarBloqueo();
    // A new contact given up takes the photo dropped on it along; while the
    // focus is on the key edit nothing else was entered for it yet. With no
    // photo stored for it there is nothing to remove, and no write to wait
    // for while another program saves.
    if (Table1->State() != fw::dataset::TDataSetState::dsInsert || EditCodigoContacto->hasFocus()
        || !HayFotoNuevoContacto())
        return;
    // The photo failing to go does not keep the contact from being given
    // up: the user is told, and the cancel goes on.
    EjecutarConGestionExcepciones(this, [this] { BorrarFotoContacto(); });
}

bool TfGENECONT::HayFotoNuevoContacto()
{
    if (!ModuloDatos || geneCont::Texto(Table1, "CodigoContacto").trimmed().isEmpty())
        return false; // no photo is taken without a code to key it by
    // A code typed again that a saved contact has keeps that contact's
    // photo: it is not the new contact's to remove.
    bool correcta = false;
    const QList<QVariantList> filas = ModuloDatos->FilasSentencia(
        QStringLiteral("SELECT (SELECT COUNT(*) FROM BLOBTAB WHERE NombreTabla = ? AND ClaveTabla = ?), "
                       "(SELECT COUNT(*) FROM CONTACTO WHERE NombreTabla = ? AND CodigoTabla = ? "
                       "AND CodigoContacto = ?)"),
        {QStringLiteral("CONTACTO"), ClaveFotoContacto(), geneCont::Texto(Table1, "NombreTabla"),
         geneCont::Texto(Table1, "CodigoTabla"), geneCont::Texto(Table1, "CodigoContacto")},
        QStringLiteral("Open,Silencio"), nullptr, &correcta);
    // Unknown: the removal is tried, and says why when it fails.
    if (!correcta || filas.isEmpty() || filas.first().size() < 2)
        return true;
    return filas.first().at(0).toInt() > 0 && filas.first().at(1).toInt() == 0;
}

void TfGENECONT::Table1BeforeDelete(QObject*)
{
    TfGENEINIC* servicios = Servicios();
    TZRBDatabase* conexion = servicios ? servicios->Database() : nullptr;
    if (!servicios || servicios->TransaccionIniciada() || (conexion && conexion->InTransaction())) {
        // The delete runs in the transaction already open (the standard
        // delete opens one for the row and what hangs on it): the photo goes
        // with them, or nothing goes.
        try {
            BorrarFotoContacto();
        } catch (...) {
            if (servicios && servicios->TransaccionIniciada())
                servicios->MarcarTransaccionConErrores();
            throw;
        }
        return;
    }
    servicios->IniciarTransaccion();
    try {
        BorrarFotoContacto();
        servicios->DataSetBeforeDeleteStandard(*Table1);
    } catch (const fw::dataset::EAbort&) {
        servicios->FinalizarTransaccionSinCambiosSinConfirmar();
        throw;
    } catch (...) {
        if (servicios->TransaccionIniciada())
            servicios->MarcarTransaccionConErrores();
    }
    if (servicios->TransaccionConErrores()) {
        MensajeAviso(QStringLiteral("¡ La transacción no ha sido completada ! Inténtelo de nuevo."));
        servicios->FinalizarTransaccionSinCambiosSinConfirmar();
        fw::dataset::Abort();
    }
    servicios->FinalizarTransaccion();
}

void TfGENECONT::pbIrA_AbrirCorreoElectronicoClick(QObject*)
{
    const QString direccion = geneCont::Texto(Table1, "DirecCorreoElectronico").trimmed();
    if (!direccion.isEmpty() && ModuloDatos)
        ModuloDatos->AbrirCorreoElectronico(direccion);
}

void TfGENECONT::pbIrA_AbrirPaginaWebClick(QObject*)
{
    // Only web addresses reach the desktop: the central module refuses files
    // and programs typed in the field.
    const QString direccion = geneCont::Texto(Table1, "DirecPaginaWeb").trimmed();
    if (!direccion.isEmpty() && ModuloDatos)
        ModuloDatos->AbrirPaginaWeb(direccion);
}

void TfGENECONT::MostrarFoto(const QImage& Foto)
{
    if (Foto.isNull()) {
        ImagenFoto->clear();
        return;
    }
    ImagenFoto->setPixmap(QPixmap::fromImage(
        Foto.scaled(PanelFoto->size() - QSize(12, 12), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TfGENECONT::Table1AfterScroll(QObject*)
{
    QImage foto;
    if (ModuloDatos && Table1->Active() && !(Table1->Eof() && Table1->Bof()))
        ModuloDatos->GetFotoEnBLOBTAB(QStringLiteral("CONTACTO"), ClaveFotoContacto(), QStringLiteral("Foto"), foto);
    MostrarFoto(foto);
}

void TfGENECONT::AsignarFotoContacto(const QString& Archivo)
{
    if (!ModuloDatos || geneCont::Texto(Table1, "CodigoContacto").trimmed().isEmpty())
        return;
    QImage foto;
    ModuloDatos->SetFotoEnBLOBTAB(QStringLiteral("CONTACTO"), ClaveFotoContacto(), &foto, Archivo);
    MostrarFoto(foto);
}

void TfGENECONT::Examinar1Click(QObject*)
{
    QString archivo;
    if (!PuertaPantallas().DialogoAbrirArchivo(
            this, QStringLiteral("Examinar archivos de imagen"),
            QStringLiteral("Archivos de Imagen (*.BMP,*.JPG,*.JPEG,*.PNG) (*.BMP *.JPG *.JPEG *.PNG *.bmp *.jpg "
                           "*.jpeg *.png)"),
            archivo)
        || archivo.isEmpty())
        return;
    AsignarFotoContacto(archivo);
}

void TfGENECONT::BorrarlaImgen1Click(QObject*)
{
    ImagenFoto->clear();
    if (ModuloDatos && !geneCont::Texto(Table1, "CodigoContacto").trimmed().isEmpty())
        ModuloDatos->SetFotoEnBLOBTAB(QStringLiteral("CONTACTO"), ClaveFotoContacto(), nullptr, QString());
}
