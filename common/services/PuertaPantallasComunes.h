#pragma once
// The common layer's side of the door upward: the dialogs the central data
// module asks for that live here (the record editor, the field viewer, the
// INI-record editor) and what the common services do to a grid's owner once
// its layout is applied, and the services the central data module relies
// on while the program runs. The tools add theirs on top
// (TPuertaPantallasHerramientas); the program's entry installs the result.
//
// Left to the door's defaults on purpose, since the default is what the
// program does: PedirDatoAcceso (the message service's prompt, which the
// main window's message form answers and masks for "Password"), AreaMDI
// (the MDI area of the main window the start-up hands the message
// service), DialogoGuardarArchivo, DialogoAbrirArchivo and AbrirArchivo
// (the toolkit's dialogs and the desktop's "open"), HayAsistenteIA and
// PreguntarIA (the assistant the AI module installs at start) and
// PeticionWebIncidencias (the family's technical service is not reached
// from here: an incident stays stored in INCAPLIC and nothing is sent).
#include "data/PuertaPantallas.h"

class TPuertaPantallasComunes : public IPuertaPantallas {
public:
    // TfGENEINIC::MantenimientoRegistro of the run's common services ("" while
    // there are none).
    std::optional<QString> MantenimientoRegistro(const QString& Parametros, const QString& Datos) override;
    // The field viewer (TfGENEVLIS "VisorAgregarDatos").
    bool VisorAgregarDatos(const QString& Titulo, const QStringList& ListaTablasConexion,
                           QList<TFilaVisorCampos>& Filas) override;
    // TfGENERINI shown modally.
    bool PresentarRegistroINI(TDialogoRegistroINI& Dialogo) override;
    // The owner's hidden fields (ReasignaVisible) and its language
    // (SetInternacionalizacion).
    void TrasAplicarConfiguracionGrid(QObject* Propietario) override;
    // The toolkit's print dialog: printer, copies, pages, print to a file
    // (PuertaPantallasComunes_Impresion.cpp).
    bool DialogoImpresion(QPrinter& Impresora, int Paginas) override;
    // TfGENEINIC::SeleccionOpciones of the run's common services
    // (PuertaPantallasComunes_Grupos.cpp).
    QString SeleccionOpciones(const QString& Parametros, const QString& Datos) override;
    // TfGENEINIC::MantenimientoLista and TfGENEINIC::SeleccionDesdeHasta of
    // the run's common services (the defaults while there are none).
    QString MantenimientoLista(const QString& Parametros, const QString& Datos) override;
    QString SeleccionDesdeHasta(const QString& Parametros, const QString& Datos) override;
    // GetBetterColor of the visual style (PuertaPantallasComunes_Grupos.cpp).
    QColor ColorSegunEstilo(const QColor& Color) override;
    // The detail viewer TfGENEDETA (common/dialogs/TfGENEDETA.cpp).
    bool MostrarDetalle(const QString& Titulo, const QString& Texto, const QString& Opciones) override;
    // The audio recorder TfGENEMDIA (PuertaPantallasComunes_Audio.cpp): the
    // dialog's options are the value of "Opciones=" (the whole text when it
    // has none); the file saved, or "" when the dialog was left.
    bool HayGrabadorAudio() override;
    QString GrabarAudio(const QString& Opciones) override;
    // A Word document filled and opened for the user (DocumentosOffice).
    bool AbrirDocumentoWord(const QString& PathDocumento, const QString& Valores) override;
    // The common services' text scrambler (EncriptarTextoZRB and
    // DesencriptarTextoZRB, PuertaPantallasComunes_Servicios.cpp).
    QString EncriptarTexto(const QString& Texto) override;
    QString DesencriptarTexto(const QString& Texto) override;
    // A setting of the user logged in (TModuloDatos::LeerConfiguracionUsuario),
    // nothing before the log-in.
    std::optional<QString> LeerConfiguracionUsuario(const QString& Clave) override;
    // The common services' opening of a keyed table (TContextoDatos).
    bool AperturaTablaOK(TZRBTable* Tabla) override;
    // The users connected to the company's server, one at least.
    int ContadorUsuariosActivos() override;
    // The help page of the caption's number in the program map, in the
    // folder "ayuda" of the program's folder, opened through the installed
    // door (PuertaPantallasComunes_Impresion.cpp).
    void MostrarAyuda(const QString& TituloVentana) override;
};
