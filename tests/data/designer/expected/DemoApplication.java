import java.awt.*;
import java.applet.Applet;
import java.awt.image.*;
import java.applet.AudioClip;
import java.net.*;
import java.io.*;
import java.util.*;

class MainFormFrame extends Frame
{
	// ** GUI Objects Declarations
	public static CVFormBack CFBack;
	public static CVTextField Field1;
	public static CVMultiStatic Multi1;
	public static CVButton Button1;
	public static CVStatic Text1;
	public static CVRadioButton Radio1;
	public static CVCheckBox Check1;
	public static CVListBox List1;
	public static CVComboBox Combo1;
	public static CVGroupBox Group1;
	public static CVGraphic Graphic1;
	public static CVAnimation Anim1;
	public static CVLine Line1;
	public static CVRectangle Rect1;
	public static CVRectangle Oval1;
	public static CheckboxGroup Group1Group;

	Menu mFile;
	MenuItem mOpen;
	Menu mHelp;

	MainFormFrame( String AppName )
	{
		super( AppName );

		// ** Create the Frame Menu
		MenuBar mMainFormMenuBar = new MenuBar();

		mFile = new Menu( "&File" );
		mOpen = new MenuItem( "&Open" );
		mFile.add( mOpen );
		mFile.addSeparator();
		mMainFormMenuBar.add( mFile);
		mHelp = new Menu( "&Help" );
		mMainFormMenuBar.add( mHelp );
		setMenuBar( mMainFormMenuBar );

		setLayout( new GridLayout(1,1) );

		CFBack = new CVFormBack();
		CFBack.setLayout( null );
		CFBack.setBackground( new Color( 192, 192, 192 ) );
		CFBack.setFont( new Font("Helvetica", Font.PLAIN, 12) );
		add( CFBack );

		// ** Definitions of all objects for this form
		Group1Group = new CheckboxGroup();
		Field1 = new CVTextField(10, 10, 100, 20, "Field1", "xxxxxxxx", true, false, true, false, 8, "A - Any Character");
		CFBack.add(Field1);
		Multi1 = new CVMultiStatic(10, 40, 100, 40, "Dialog", 12, false, false, false, "a\nb\tc\n", new Color(0, 0, 0), new Color(192, 192, 192), false, new Color(0, 0, 0), true, 0);
		Button1 = new CVButton(120, 10, 80, 24, "Button1 caption", 1, null, true, false, true, new Color(192, 192, 192) );
		CFBack.add(Button1);
		Text1 = new CVStatic(10, 90, 100, 20, "Courier", 12, true, false, false, "Hello", new Color(0, 0, 0), new Color(192, 192, 192), false, new Color(0, 0, 0), true, 0, 0);
		Radio1 = new CVRadioButton(10, 120, 80, 20, "Radio1 caption", Group1Group, true, true, false, true);
		CFBack.add(Radio1);
		Check1 = new CVCheckBox(10, 150, 80, 20, "Check1 caption", true, false, true);
		CFBack.add(Check1);
		List1 = new CVListBox(220, 10, 100, 80, 5, false, true, false, true);
		CFBack.add(List1);
		List1.addItem("one");
		List1.addItem("two");
		Combo1 = new CVComboBox(220, 100, 100, 80, true, false, true);
		CFBack.add(Combo1);
		Combo1.addItem("red");
		Combo1.addItem("green");
		Group1 = new CVGroupBox(200, 200, 150, 100, "Group1 caption", 1, Color.black, new Color(192, 192, 192), true, false, true);
		Graphic1 = new CVGraphic(10, 200, 50, 50, 1, DemoApp.Graphic1Image, true, false, true, false);
		CFBack.add(Graphic1);
		Image Anim1ImageLoop[];
		Anim1ImageLoop = new Image[3];
		Anim1ImageLoop[0] = DemoApp.Anim1Image0;
		Anim1ImageLoop[2] = DemoApp.Anim1Image2;
		Anim1 = new CVAnimation(70, 200, 50, 50, true, true, true, 100, Anim1ImageLoop, 3);
		CFBack.add(Anim1);
		Line1 = new CVLine(10, 300, 110, 300, 0, 1, new Color(0, 0, 0), true);
		Rect1 = new CVRectangle(120, 300, 40, 30, false, false, false, 1, new Color(0, 0, 0), new Color(255, 255, 255), true, true);
		Oval1 = new CVRectangle(170, 300, 40, 30, false, true, true, 1, new Color(0, 0, 0), new Color(255, 255, 255), true, true);

		postEvent( new Event( (Object)this, CVEvent.INITIALIZE, (Object)this ) );

	}

	public void paint( Graphics g )
	{
	
		// ** Painting of all objects for this form
	
		if(Field1.bVisible == true)
			Field1.reshape(Field1.xPos, Field1.yPos, Field1.Width, Field1.Height);
		if(Multi1.bVisible == true)
			Multi1.paint( CFBack.getGraphics() );
		if(Button1.bVisible == true)
			Button1.reshape(Button1.xPos, Button1.yPos, Button1.Width, Button1.Height);
		if(Text1.bVisible == true)
			Text1.paint( CFBack.getGraphics() );
		if(Radio1.bVisible == true)
			Radio1.reshape(Radio1.xPos, Radio1.yPos, Radio1.Width, Radio1.Height);
		if(Check1.bVisible == true)
			Check1.reshape(Check1.xPos, Check1.yPos, Check1.Width, Check1.Height);
		if(List1.bVisible == true)
			List1.reshape(List1.xPos, List1.yPos, List1.Width, List1.Height);
		if(Combo1.bVisible == true)
			Combo1.reshape(Combo1.xPos, Combo1.yPos, Combo1.Width, Combo1.Height);
		if(Group1.bVisible == true)
			Group1.paint( CFBack.getGraphics() );
		if(Graphic1.bVisible == true)
			Graphic1.reshape(Graphic1.xPos, Graphic1.yPos, Graphic1.Width, Graphic1.Height);
		if(Anim1.bVisible == true)
			Anim1.reshape(Anim1.xPos, Anim1.yPos, Anim1.Width, Anim1.Height);
		if(Line1.bVisible == true)
			Line1.paint( CFBack.getGraphics() );
		if(Rect1.bVisible == true)
			Rect1.paint( CFBack.getGraphics() );
		if(Oval1.bVisible == true)
			Oval1.paint( CFBack.getGraphics() );

	}

	public boolean handleEvent( Event evt )
	{
		if( ( evt.target ).equals( Field1 ) )
		{
			if( evt.id == CVEvent.VALIFUNC )
			{
				if(CVFunctions.COMPARE(DemoApp.MainForm.Field1.Value,DemoApp.MainForm.Field1.Value)==0)
				{
					CVFunctions.SETCAPTION(DemoApp.MainForm.Button1,DemoApp.MainForm.Field1.Value);
				}
			}
		}

		if( ( evt.target ).equals( Button1 ) )
		{
			if( evt.id == CVEvent.CLICK )
			{
				DemoApp.Customers.SaveOldRecord();
				DemoApp.MainFormForm_UpdateTableFromLinks();
				CVFunctions.ADDRECORD(DemoApp.Customers);
				DemoApp.MainFormForm_UpdateTableToLinks();
				CVFunctions.EXIT();
			}
		}

		if( ( evt.target ).equals( Radio1 ) )
		{
		}

		if( ( evt.target ).equals( List1 ) )
		{
			if( evt.id == CVEvent.DBLCLICK )
			{
				CVFunctions.LBINSERT(DemoApp.MainForm.List1,"x");
			}
		}

		if( ( evt.target ).equals( mFile ) )
		{
		}

		if( ( evt.target ).equals( mOpen ) )
		{
			CVFunctions.SHOW(DemoApp.Second);
		}

		if( ( evt.target ).equals( mHelp ) )
		{
		}

		if( evt.id == Event.MOUSE_UP )
		{
			Button1.bMouseDown = false;
		}

		if( evt.target instanceof CVTextField )
		{
			if( evt.id == CVEvent.SELCHANGE )
				evt.id = Event.KEY_PRESS;
		}

		if( evt.id == CVEvent.INITIALIZE )
		{
			CVFunctions.SHOW(DemoApp.MainForm);
		}

		if( evt.id == Event.WINDOW_DESTROY )
		{
			postEvent( new Event( (Object)this, CVEvent.CLOSE, (Object)this ) );
			CVFunctions.HIDE( DemoApp.MainForm );
			CVFunctions.EXIT();

			return true;
		}

		return false;
	}
}

class SecondFrame extends Frame
{
	// ** GUI Objects Declarations
	public static CVFormBack CFBack;
	public static CVTextField SField1;
	public static CVMultiStatic SMulti1;
	public static CVButton SButton1;
	public static CVStatic SText1;
	public static CVRadioButton SRadio1;
	public static CVCheckBox SCheck1;
	public static CVListBox SList1;
	public static CVComboBox SCombo1;
	public static CVGroupBox SGroup1;
	public static CVGraphic SGraphic1;
	public static CVAnimation SAnim1;
	public static CVLine SLine1;
	public static CVRectangle SRect1;
	public static CVRectangle SOval1;
	public static CheckboxGroup Group1Group;

	SecondFrame( String AppName )
	{
		super( AppName );

		setLayout( new GridLayout(1,1) );

		CFBack = new CVFormBack();
		CFBack.setLayout( null );
		CFBack.setBackground( new Color( 192, 192, 192 ) );
		CFBack.setFont( new Font("Helvetica", Font.PLAIN, 12) );
		add( CFBack );

		// ** Definitions of all objects for this form
		Group1Group = new CheckboxGroup();
		SField1 = new CVTextField(10, 10, 100, 20, "SField1", "xxxxxxxx", true, false, true, false, 8, "A - Any Character");
		CFBack.add(SField1);
		SMulti1 = new CVMultiStatic(10, 40, 100, 40, "Dialog", 12, false, false, false, "a\nb\tc\n", new Color(0, 0, 0), new Color(192, 192, 192), false, new Color(0, 0, 0), true, 0);
		SButton1 = new CVButton(120, 10, 80, 24, "SButton1 caption", 1, null, true, false, true, new Color(192, 192, 192) );
		CFBack.add(SButton1);
		SText1 = new CVStatic(10, 90, 100, 20, "Courier", 12, true, false, false, "Hello", new Color(0, 0, 0), new Color(192, 192, 192), false, new Color(0, 0, 0), true, 0, 0);
		SRadio1 = new CVRadioButton(10, 120, 80, 20, "SRadio1 caption", Group1Group, true, true, false, true);
		CFBack.add(SRadio1);
		SCheck1 = new CVCheckBox(10, 150, 80, 20, "SCheck1 caption", true, false, true);
		CFBack.add(SCheck1);
		SList1 = new CVListBox(220, 10, 100, 80, 5, false, true, false, true);
		CFBack.add(SList1);
		SList1.addItem("one");
		SList1.addItem("two");
		SCombo1 = new CVComboBox(220, 100, 100, 80, true, false, true);
		CFBack.add(SCombo1);
		SCombo1.addItem("red");
		SCombo1.addItem("green");
		SGroup1 = new CVGroupBox(200, 200, 150, 100, "SGroup1 caption", 1, Color.black, new Color(192, 192, 192), true, false, true);
		SGraphic1 = new CVGraphic(10, 200, 50, 50, 1, DemoApp.SGraphic1Image, true, false, true, false);
		CFBack.add(SGraphic1);
		Image SAnim1ImageLoop[];
		SAnim1ImageLoop = new Image[3];
		SAnim1ImageLoop[0] = DemoApp.SAnim1Image0;
		SAnim1ImageLoop[2] = DemoApp.SAnim1Image2;
		SAnim1 = new CVAnimation(70, 200, 50, 50, true, true, true, 100, SAnim1ImageLoop, 3);
		CFBack.add(SAnim1);
		SLine1 = new CVLine(10, 300, 110, 300, 0, 1, new Color(0, 0, 0), true);
		SRect1 = new CVRectangle(120, 300, 40, 30, false, false, false, 1, new Color(0, 0, 0), new Color(255, 255, 255), true, true);
		SOval1 = new CVRectangle(170, 300, 40, 30, false, true, true, 1, new Color(0, 0, 0), new Color(255, 255, 255), true, true);

		postEvent( new Event( (Object)this, CVEvent.INITIALIZE, (Object)this ) );

	}

	public void paint( Graphics g )
	{
	
		// ** Painting of all objects for this form
	
		if(SField1.bVisible == true)
			SField1.reshape(SField1.xPos, SField1.yPos, SField1.Width, SField1.Height);
		if(SMulti1.bVisible == true)
			SMulti1.paint( CFBack.getGraphics() );
		if(SButton1.bVisible == true)
			SButton1.reshape(SButton1.xPos, SButton1.yPos, SButton1.Width, SButton1.Height);
		if(SText1.bVisible == true)
			SText1.paint( CFBack.getGraphics() );
		if(SRadio1.bVisible == true)
			SRadio1.reshape(SRadio1.xPos, SRadio1.yPos, SRadio1.Width, SRadio1.Height);
		if(SCheck1.bVisible == true)
			SCheck1.reshape(SCheck1.xPos, SCheck1.yPos, SCheck1.Width, SCheck1.Height);
		if(SList1.bVisible == true)
			SList1.reshape(SList1.xPos, SList1.yPos, SList1.Width, SList1.Height);
		if(SCombo1.bVisible == true)
			SCombo1.reshape(SCombo1.xPos, SCombo1.yPos, SCombo1.Width, SCombo1.Height);
		if(SGroup1.bVisible == true)
			SGroup1.paint( CFBack.getGraphics() );
		if(SGraphic1.bVisible == true)
			SGraphic1.reshape(SGraphic1.xPos, SGraphic1.yPos, SGraphic1.Width, SGraphic1.Height);
		if(SAnim1.bVisible == true)
			SAnim1.reshape(SAnim1.xPos, SAnim1.yPos, SAnim1.Width, SAnim1.Height);
		if(SLine1.bVisible == true)
			SLine1.paint( CFBack.getGraphics() );
		if(SRect1.bVisible == true)
			SRect1.paint( CFBack.getGraphics() );
		if(SOval1.bVisible == true)
			SOval1.paint( CFBack.getGraphics() );

	}

	public boolean handleEvent( Event evt )
	{
		if( ( evt.target ).equals( SField1 ) )
		{
			if( evt.id == CVEvent.VALIFUNC )
			{
				if(CVFunctions.COMPARE(DemoApp.Second.SField1.Value,DemoApp.Second.SField1.Value)==0)
				{
					CVFunctions.SETCAPTION(DemoApp.Second.SButton1,DemoApp.Second.SField1.Value);
				}
			}
		}

		if( ( evt.target ).equals( SButton1 ) )
		{
			if( evt.id == CVEvent.CLICK )
			{
				DemoApp.Customers.SaveOldRecord();
				DemoApp.MainFormForm_UpdateTableFromLinks();
				CVFunctions.ADDRECORD(DemoApp.Customers);
				DemoApp.MainFormForm_UpdateTableToLinks();
				CVFunctions.EXIT();
			}
		}

		if( ( evt.target ).equals( SRadio1 ) )
		{
		}

		if( ( evt.target ).equals( SList1 ) )
		{
			if( evt.id == CVEvent.DBLCLICK )
			{
				CVFunctions.LBINSERT(DemoApp.Second.SList1,"x");
			}
		}

		if( evt.id == Event.MOUSE_UP )
		{
			SButton1.bMouseDown = false;
		}

		if( evt.target instanceof CVTextField )
		{
			if( evt.id == CVEvent.SELCHANGE )
				evt.id = Event.KEY_PRESS;
		}

		if( evt.id == Event.WINDOW_DESTROY )
		{
			postEvent( new Event( (Object)this, CVEvent.CLOSE, (Object)this ) );
			CVFunctions.HIDE( DemoApp.Second );

			return true;
		}

		return false;
	}
}

public class DemoApp
{
	public static MainFormFrame MainForm;
	public static SecondFrame Second;
	public static Image Graphic1Image;
	public static Image Anim1Image0;
	public static Image Anim1Image2;

	public static Image SGraphic1Image;
	public static Image SAnim1Image0;
	public static Image SAnim1Image2;

	public static AudioClip DemoAudio;

	public static CVTextDB Customers;

	public static CVDBField Customers_Name;
	public static CVDBField Customers_City;
	public static CVTextDB Orders;

	public static CVDBField Orders_Name;
	public static CVDBField Orders_City;

	public void init()
	{
		Toolkit toolkit = Toolkit.getDefaultToolkit();

		Graphic1Image = toolkit.getImage( "images/logo.gif");
		Anim1Image0 = toolkit.getImage("images/a.gif");
		Anim1Image2 = toolkit.getImage("images/c.gif");
		SGraphic1Image = toolkit.getImage( "images/logo.gif");
		SAnim1Image0 = toolkit.getImage("images/a.gif");
		SAnim1Image2 = toolkit.getImage("images/c.gif");

		Customers = new CVTextDB("Customers", "rw", 2, 2);
		Customers.Field[0] = new CVDBField("Name", "", "A - Any Character", "N - No Key");
		Customers_Name = Customers.Field[0];
		Customers.Field[1] = new CVDBField("City", "", "A - Any Character", "N - No Key");
		Customers_City = Customers.Field[1];
		Orders = new CVTextDB("Orders", "rw", 2, 2);
		Orders.Field[0] = new CVDBField("Name", "", "A - Any Character", "N - No Key");
		Orders_Name = Orders.Field[0];
		Orders.Field[1] = new CVDBField("City", "", "A - Any Character", "N - No Key");
		Orders_City = Orders.Field[1];

		MainForm = new MainFormFrame( "Form" );
		MainForm.reshape( 50, 50, 500, 400 );
		MainForm.show();

		Second = new SecondFrame( "Second form" );
		Second.reshape( 50, 50, 500, 400 );
		Second.hide();

	}


	public static void MainFormForm_UpdateTableToLinks()
	{
		MainForm.Field1.SetValue(Customers.Field[0].Value);
	}

	public static void MainFormForm_UpdateTableFromLinks()
	{
		Customers.Field[0].Value = MainForm.Field1.Value;
	}

	public static void main( String args[] )
	{
		DemoApp DemoApplication = new DemoApp();
		DemoApplication.init();

	}

}

